/*
 * Hands out slot-and-generation ids and resolves them to objects for as long as those live. An id
 * works only while its generation equals the slot's, and freeing a slot raises that number. For
 * copies, slots are reserved and mapped in a CloneScope first; the copy constructor then binds
 * each new object to its reserved slot.
 */
#include "platform/core/Object.h"

namespace {
struct Slot {
    Object* obj = nullptr;
    uint32_t generation = 1;
    bool reserved = false;
};
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
    std::vector<uint32_t> freeList;
    size_t live = 0;
    // May grow the vector, so no Slot reference may be held across this call.
    uint32_t Take() {
        if (!freeList.empty()) {
            uint32_t i = freeList.back();
            freeList.pop_back();
            return i;
        }
        slots.push_back(Slot{});
        return uint32_t(slots.size() - 1);
    }
};
// Never destroyed: objects owned by other statics may unregister during exit.
Registry& Reg() {
    static Registry* r = new Registry;
    return *r;
}
CloneScope* g_cloneScope = nullptr;
}  // namespace

Object* ObjectRegistry::Resolve(ObjectId id) {
    if (id.index == 0) return nullptr;
    auto& r = Reg();
    if (id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.obj : nullptr;
}

ObjectId ObjectRegistry::Register(Object* obj) {
    auto& r = Reg();
    uint32_t i = r.Take();
    r.slots[i].obj = obj;
    r.live++;
    return {i, r.slots[i].generation};
}

// The slot resolves to null and is not counted as live until Bind fills it.
ObjectId ObjectRegistry::Reserve() {
    auto& r = Reg();
    uint32_t i = r.Take();
    r.slots[i].reserved = true;
    return {i, r.slots[i].generation};
}

void ObjectRegistry::Bind(ObjectId id, Object* obj) {
    auto& r = Reg();
    Slot& s = r.slots[id.index];
    s.obj = obj;
    s.reserved = false;
    r.live++;
}

void ObjectRegistry::Unregister(ObjectId id) {
    auto& r = Reg();
    if (id.index == 0 || id.index >= r.slots.size()) return;
    Slot& s = r.slots[id.index];
    // An old id or a second call stops here; otherwise the slot could enter the free list twice
    // and be given to two objects.
    if (s.generation != id.generation) return;
    if (s.obj) r.live--;
    s.obj = nullptr;
    s.reserved = false;
    // After id {5, 1} is freed, the next owner gets {5, 2}, so old refs read as empty. Wrapping
    // skips 0, the generation of a default id.
    s.generation++;
    if (s.generation == 0) s.generation = 1;
    r.freeList.push_back(id.index);
}

size_t ObjectRegistry::LiveCount() { return Reg().live; }

CloneScope::CloneScope() : previous_(g_cloneScope) { g_cloneScope = this; }
CloneScope::~CloneScope() {
    // Slots reserved but never bound (nothing copied into them) are released.
    for (auto& [k, e] : map_) {
        if (ObjectRegistry::Resolve(e.to) == nullptr) ObjectRegistry::Unregister(e.to);
    }
    // Scopes nest and must close in reverse order; Remap consults only the innermost.
    g_cloneScope = previous_;
}
bool CloneScope::Active() { return g_cloneScope != nullptr; }
ObjectId CloneScope::Remap(ObjectId id) {
    if (!g_cloneScope || id.index == 0) return id;
    auto it = g_cloneScope->map_.find(id.index);
    // The map is keyed by slot alone, so the generation is compared too, lest a stale ref be
    // redirected.
    if (it == g_cloneScope->map_.end() || !(it->second.from == id)) return id;
    return it->second.to;
}

Object::Object(const Object& other) {
    ObjectId mapped = CloneScope::Remap(other.id_);
    if (mapped != other.id_) {
        id_ = mapped;
        ObjectRegistry::Bind(id_, this);
    } else {
        id_ = ObjectRegistry::Register(this);
    }
}
