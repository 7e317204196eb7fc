/*
 * Mirrors enabled colliders as static Box2D bodies, answers point and ray queries on them, and
 * reports trigger contacts that begin. Changes flow one way: an object's transform or a collider's
 * fields reach the body in Sync, which records the change through NoteChanged, and Step reads
 * those records to pick the triggers worth searching. FindContactsOf compares what a trigger
 * overlaps now with its stored partners and queues the new pairs, and Step delivers the callbacks
 * once every search is over. All of it shares the one World behind W(), and a collider has to be
 * registered there before it can be rebuilt, synced or found.
 */
#include "platform/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/TilemapCollider2D.h"

namespace {
// The lists hold plain pointers and own nothing, so Unregister has to take a collider out of them
// before it goes away.
struct World {
    b2World world{b2Vec2(0, 0)};
    std::vector<Collider2D*> colliders;  // registration order
    // What steps and queries sync: every collider but the static ones already synced.
    std::vector<Collider2D*> syncing;
    std::vector<Collider2D*> changed;  // since the last step
    // Both counters are raised before use, so real values start at 1 and the 0 a new collider
    // holds in order_ and searchedInStep_ matches none of them.
    uint64_t registered = 0, steps = 0;
    // Reused by every step, so a step allocates nothing once they have grown.
    std::vector<Collider2D*> searching, found;
    // Pairs in the order they are told: the first one's object hears before the second one's.
    std::vector<std::pair<Collider2D*, Collider2D*>> begun;
    std::vector<Ref<Component>> hearing;
    std::array<std::string, 32> layerNames{};
    World() {
        // Nothing here applies forces, and clearing them walks every body at every step.
        world.SetAutoClearForces(false);
        layerNames[0] = "Default";
        layerNames[5] = "UI";
    }
};
World& W() {
    // Built on first use, so colliders and layer calls need no set-up call before them.
    static World w;
    return w;
}

// Relies on MakeBody having stored the collider's address in the body's user data.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetBody()->GetUserData().pointer); }

// Compares addresses only and never reads through the pointer, so it can be asked about a collider
// that a callback has destroyed.
bool Live(Collider2D* c) {
    auto& v = W().colliders;
    return std::find(v.begin(), v.end(), c) != v.end();
}

bool Has(const std::vector<Collider2D*>& v, const Collider2D* c) { return std::find(v.begin(), v.end(), c) != v.end(); }

// Moves the last entry into the gap, so removal shifts nothing but the order of the list is lost.
// Use it only where order does not matter, as with partners; a missing entry is ignored.
void Drop(std::vector<Collider2D*>& v, const Collider2D* c) {
    auto it = std::find(v.begin(), v.end(), c);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}

void Grow(b2AABB& box, const b2AABB& more) {
    box.lowerBound = b2Min(box.lowerBound, more.lowerBound);
    box.upperBound = b2Max(box.upperBound, more.upperBound);
}

// Turns the object's x axis by its rotation and measures where it points in the xy plane: a
// quarter turn about z gives (0, 1), so atan2(1, 0) is half of pi.
float AngleOf(const GameObject* g) {
    Vec3 right = g->Rotation().Rotate({1, 0, 0});
    return std::atan2(right.y, right.x);
}

// Hashes the bits of the floats in order, so swapping two values, such as width and height,
// normally changes the key.
uint64_t HashFloats(std::initializer_list<float> fs) {
    uint64_t h = 1469598103934665603ull;
    for (float f : fs) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        h = (h ^ u) * 1099511628211ull;
    }
    // Setting the low bit keeps the key from ever being 0, the value builtKey_ has before the
    // first build.
    return h | 1;
}
}  // namespace

// --- layers ---

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty names, so without this test an empty name would match the first of
    // them. If two layers share a name, the lower number wins.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (W().layerNames[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? W().layerNames[layer] : ""; }

// With the names set up at start, {"Default", "UI"} gives bit 0 and bit 5, which is 1 + 32 = 33.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) m |= 1u << l;
    return m;
}

// A number outside 0..31 is ignored.
void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) W().layerNames[layer] = std::move(name);
}

// --- colliders ---

Collider2D::~Collider2D() { DropBody(); }

// A collider that is disabled and enabled again gets a new body, a new place in the registration
// order and no partners, so contacts it still has begin again.
void Collider2D::OnEnable() { MakeBody(); }
void Collider2D::OnDisable() { DropBody(); }
void Collider2D::OnDestroy() { DropBody(); }

void Collider2D::MakeBody() {
    // An existing body makes a second call do nothing.
    if (body_ || !gameObject()) return;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    Vec3 p = gameObject()->Position();
    def.position.Set(p.x, p.y);
    def.angle = AngleOf(gameObject());
    // body_ must be set before Rebuild, which returns at once without it, and Register comes first
    // so that the change Rebuild notes belongs to a listed collider.
    body_ = W().world.CreateBody(&def);
    Physics2D::Register(this);
    Rebuild();
}

// Reached from disabling, destroying and the destructor; the null body_ left by the first call
// makes the later ones do nothing. Unregistering first clears the lists and partners that point
// here.
void Collider2D::DropBody() {
    if (!body_) return;
    Physics2D::Unregister(this);
    W().world.DestroyBody(body_);
    body_ = nullptr;
}

void Collider2D::Rebuild() {
    if (!body_) return;
    // Noted before the shapes are made: AddBox then sees wholeChanged_ set and skips a separate
    // note for each box.
    Physics2D::NoteChanged(this, nullptr, true);
    while (b2Fixture* f = body_->GetFixtureList()) body_->DestroyFixture(f);
    Vec3 s = gameObject()->LossyScale();
    bakedScale_ = {s.x, s.y};
    builtKey_ = ShapeKey();
    builtTrigger_ = isTrigger;
    syncedStamp_ = 0;
    BuildShapes(bakedScale_);
    MarkMoved();
}

void Collider2D::MarkMoved() {
    if (!body_ || inSyncList_) return;
    inSyncList_ = true;
    W().syncing.push_back(this);
}

void Collider2D::Sync() {
    if (!body_) return;
    GameObject* g = gameObject();
    uint64_t stamp = g->WorldTransformStamp();
    // Tile edits alter neither the stamp nor the tile map's constant ShapeKey, so UpdateShapes has
    // to run on this short path too.
    if (stamp == syncedStamp_ && ShapeKey() == builtKey_ && isTrigger == builtTrigger_) {
        UpdateShapes();
        return;
    }
    syncedStamp_ = stamp;
    Vec3 s = g->LossyScale();
    // Scale is part of the fixtures, so a new scale needs new shapes, while a move or turn only
    // needs the SetTransform below.
    if (s.x != bakedScale_.x || s.y != bakedScale_.y || ShapeKey() != builtKey_ || isTrigger != builtTrigger_)
        Rebuild();
    else
        UpdateShapes();
    Vec3 p = g->Position();
    float a = AngleOf(g);
    const b2Transform& xf = body_->GetTransform();
    // The body keeps its angle as sine and cosine, so reading it back can differ by rounding. The
    // tolerance stops that from counting as a move and causing a search in each step.
    if (xf.p.x != p.x || xf.p.y != p.y || std::abs(xf.q.GetAngle() - a) > 1e-6f) {
        body_->SetTransform({p.x, p.y}, a);
        Physics2D::NoteChanged(this, nullptr, true);
    }
}

b2Fixture* Collider2D::AddBox(Vec2 centre, Vec2 half, float angleRad) {
    b2PolygonShape box;
    // Box2D needs a polygon with some area, so a zero size still gives a thin box with a half
    // extent of 0.0005. The absolute value lets a mirrored object with negative scale keep a
    // proper box.
    box.SetAsBox(std::max(std::abs(half.x), 0.0005f), std::max(std::abs(half.y), 0.0005f), {centre.x, centre.y},
                 angleRad);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.isSensor = isTrigger;
    b2Fixture* f = body_->CreateFixture(&fd);
    // Only the place of the new box is noted, so that adding one tile does not make Step search
    // around the whole map.
    if (!wholeChanged_) Physics2D::NoteChanged(this, &f->GetAABB(0), false);
    return f;
}

void Collider2D::RemoveBox(b2Fixture* fixture) {
    // Copied by value, because the fixture's own box is gone after DestroyFixture.
    b2AABB box = fixture->GetAABB(0);  // where contacts with it may end
    body_->DestroyFixture(fixture);
    Physics2D::NoteChanged(this, &box, false);
}

void BoxCollider2D::BuildShapes(Vec2 scale) {
    // Offset and size both scale: offset (1, 0), size (2, 1) and scale 2 give centre (2, 0) and
    // half extents (2, 1).
    AddBox({offset.x * scale.x, offset.y * scale.y}, {size.x * scale.x / 2, size.y * scale.y / 2}, 0);
}

uint64_t BoxCollider2D::ShapeKey() const { return HashFloats({size.x, size.y, offset.x, offset.y}); }

// --- queries and the step ---

void Physics2D::Register(Collider2D* c) {
    auto& w = W();
    c->order_ = ++w.registered;
    c->partners_.reserve(4);  // a contact that begins in a running frame allocates nothing
    w.colliders.push_back(c);
}

void Physics2D::SyncAll() {
    auto& w = W();
    GameObject::NextTransformRound();
    size_t kept = 0;
    // inSyncList_ stays true while a collider syncs, so a Rebuild inside Sync cannot append to the
    // list being walked. Colliders that stay are packed to the front in their old order.
    for (size_t i = 0; i < w.syncing.size(); ++i) {
        Collider2D* c = w.syncing[i];
        c->Sync();
        if (c->isStatic)
            c->inSyncList_ = false;
        else
            w.syncing[kept++] = c;
    }
    w.syncing.resize(kept);
}

void Physics2D::Unregister(Collider2D* c) {
    auto& w = W();
    // Erases in place rather than with Drop, which keeps the list in registration order.
    w.colliders.erase(std::remove(w.colliders.begin(), w.colliders.end(), c), w.colliders.end());
    if (c->inSyncList_) w.syncing.erase(std::remove(w.syncing.begin(), w.syncing.end(), c), w.syncing.end());
    c->inSyncList_ = false;
    // Partnership is stored on both sides, so each partner has to forget this collider as well. No
    // callback tells of the ended contact.
    for (Collider2D* p : c->partners_) Drop(p->partners_, c);
    c->partners_.clear();
    if (c->changed_) w.changed.erase(std::remove(w.changed.begin(), w.changed.end(), c), w.changed.end());
    c->changed_ = c->wholeChanged_ = c->hasChangedBox_ = false;
}

// A collider enters the changed list once per step however often it is noted. Boxes merge into one
// that covers them: (0, 0)-(1, 1) and (5, 0)-(6, 1) become (0, 0)-(6, 1). The space between only
// costs extra searching, since FindContactsOf tests the real shapes.
void Physics2D::NoteChanged(Collider2D* c, const b2AABB* box, bool whole) {
    if (!c->changed_) {
        c->changed_ = true;
        W().changed.push_back(c);
    }
    if (whole) {
        c->wholeChanged_ = true;
    } else if (box) {
        float* b = c->changedBox_;
        if (!c->hasChangedBox_) {
            b[0] = box->lowerBound.x, b[1] = box->lowerBound.y, b[2] = box->upperBound.x, b[3] = box->upperBound.y;
            c->hasChangedBox_ = true;
        } else {
            b[0] = std::min(b[0], box->lowerBound.x), b[1] = std::min(b[1], box->lowerBound.y);
            b[2] = std::max(b[2], box->upperBound.x), b[3] = std::max(b[3], box->upperBound.y);
        }
    }
}

size_t Physics2D::BodyCount() { return static_cast<size_t>(W().world.GetBodyCount()); }

void Physics2D::Install() {
    Engine::SetPhysicsHook([] { Step(); });
}

bool Physics2D::OverlapPoint(const Collider2D& collider, Vec2 point) {
    auto& c = const_cast<Collider2D&>(collider);
    if (!c.body_) return false;
    GameObject::NextTransformRound();
    // Syncs just this collider, so a point test does not pay for all the others.
    c.Sync();
    const b2Transform& xf = c.body_->GetTransform();
    if (auto* tc = dynamic_cast<const TilemapCollider2D*>(&c)) {
        // Takes the point into the map's unscaled frame: with the body at (10, 0), no rotation and
        // scale 2, the point (16, 2) becomes (6, 2) and then (3, 1). The index behind
        // ContainsLocal also knows far boxes that have no fixture. A zero scale cannot be undone,
        // so it contains nothing.
        b2Vec2 l = b2MulT(xf, b2Vec2(point.x, point.y));
        Vec2 s = c.bakedScale_;
        if (s.x == 0 || s.y == 0) return false;
        return tc->ContainsLocal({l.x / s.x, l.y / s.y});
    }
    for (b2Fixture* f = c.body_->GetFixtureList(); f; f = f->GetNext())
        if (f->TestPoint({point.x, point.y})) return true;
    return false;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask) {
    RaycastHit2D hit;
    float dl = direction.Length();
    // Written as negated comparisons so that a NaN length or direction is turned away too.
    if (!(length > 0) || !(dl > 0) || !std::isfinite(dl)) return hit;
    Vec2 d = direction * (1 / dl);
    auto& w = W();
    SyncAll();
    // Triggers are not filtered out, so a ray can hit them. Masking with 31 keeps the shift in
    // range: layer 33 tests bit 1.
    auto seen = [&](Collider2D* c) { return c && (layerMask >> (c->gameObject()->layer & 31)) & 1u; };

    // A collider that holds the origin is hit at once.
    struct Inside : b2QueryCallback {
        b2Vec2 p;
        std::function<bool(Collider2D*)> seen;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if (seen(c) && f->TestPoint(p)) {
                found = c;
                // Returning false ends the query, so of several colliders holding the origin the
                // first one reported is taken.
                return false;
            }
            return true;
        }
    } inside;
    inside.p = {origin.x, origin.y};
    inside.seen = seen;
    b2AABB box;
    box.lowerBound = inside.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = inside.p + b2Vec2(1e-4f, 1e-4f);
    // Asked separately because Box2D's ray cast reports no hit on a polygon that the ray starts
    // inside.
    w.world.QueryAABB(&inside, box);
    if (inside.found) {
        hit.collider = inside.found;
        hit.point = origin;
        // There is no surface to take a normal from, so it points back along the ray; distance and
        // fraction stay 0.
        hit.normal = d * -1;
        return hit;
    }

    // The default length of 1e30 is far too large for useful float arithmetic on the end point, so
    // the cast covers at most 1e6 units.
    float reach = std::min(length, 1e6f);
    struct Ray : b2RayCastCallback {
        std::function<bool(Collider2D*)> seen;
        Collider2D* found = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            Collider2D* c = ColliderOf(f);
            if (!seen(c)) return -1;  // ignore, go on
            found = c;
            point = p;
            normal = n;
            fraction = frac;
            return frac;  // clip to the nearest so far
        }
    } ray;
    ray.seen = seen;
    w.world.RayCast(&ray, {origin.x, origin.y}, {origin.x + d.x * reach, origin.y + d.y * reach});
    if (ray.found) {
        hit.collider = ray.found;
        hit.point = {ray.point.x, ray.point.y};
        hit.normal = {ray.normal.x, ray.normal.y};
        // The ray's fraction is of the shortened reach and is converted to the asked length: with
        // length 4e6 and a hit halfway along the ray, distance is 5e5 and fraction 0.5 * 1e6 / 4e6
        // = 0.125.
        hit.fraction = length < 1e6f ? ray.fraction : ray.fraction * reach / length;
        hit.distance = ray.fraction * reach;
    }
    return hit;
}

// Every collider `trigger` overlaps now, compared with the ones it touched: new ones begin a contact.
void Physics2D::FindContactsOf(Collider2D* trigger) {
    auto& w = W();
    w.found.clear();
    struct Query : b2QueryCallback {
        b2Fixture* self = nullptr;
        Collider2D* owner = nullptr;
        std::vector<Collider2D*>* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* other = ColliderOf(f);
            // A collider may have many fixtures, so one already found is skipped before the
            // costlier shape test.
            if (other == owner || Has(*found, other)) return true;
            // The query only compares bounding boxes, which can meet while the shapes do not, so
            // the shapes themselves are tested.
            if (b2TestOverlap(self->GetShape(), 0, f->GetShape(), 0, self->GetBody()->GetTransform(),
                              f->GetBody()->GetTransform()))
                found->push_back(other);
            return true;
        }
    } q;
    q.owner = trigger;
    q.found = &w.found;
    for (b2Fixture* f = trigger->body_->GetFixtureList(); f; f = f->GetNext()) {
        q.self = f;
        w.world.QueryAABB(&q, f->GetAABB(0));
    }
    // The index stays put after a removal, because the last partner has just moved into that slot
    // and still needs checking.
    for (size_t i = 0; i < trigger->partners_.size();) {
        Collider2D* p = trigger->partners_[i];
        if (Has(w.found, p)) {
            ++i;
            continue;
        }
        Drop(p->partners_, trigger);  // the contact has ended
        trigger->partners_[i] = trigger->partners_.back();
        trigger->partners_.pop_back();
    }
    for (Collider2D* other : w.found) {
        // When two triggers meet and both are searched, the first search makes them partners, so
        // the second one stops here and the pair is queued once.
        if (Has(trigger->partners_, other)) continue;
        trigger->partners_.push_back(other);
        other->partners_.push_back(trigger);
        // The trigger comes first; of two triggers, the one registered first.
        bool otherFirst = other->isTrigger && other->order_ < trigger->order_;
        w.begun.emplace_back(otherFirst ? other : trigger, otherFirst ? trigger : other);
    }
}

void Physics2D::Step() {
    auto& w = W();
    SyncAll();
    // A step of zero time: nothing moves, but the broad phase takes in the proxies created or moved
    // since the last step (its move buffer would otherwise grow without end and slow every change).
    w.world.Step(0, 1, 1);

    // The triggers whose contacts may have changed: the ones that changed, the triggers touching a
    // collider that changed, and the triggers where a collider has new shapes.
    ++w.steps;
    w.searching.clear();
    struct Near : b2QueryCallback {
        World* w = nullptr;
        void Search(Collider2D* c) {
            // The step number stamped on the collider keeps it from being listed twice, with no
            // set to fill or clear.
            if (c->isTrigger && c->body_ && c->searchedInStep_ != w->steps) {
                c->searchedInStep_ = w->steps;
                w->searching.push_back(c);
            }
        }
        bool ReportFixture(b2Fixture* f) override {
            Search(ColliderOf(f));
            return true;
        }
    } near;
    near.w = &w;
    auto search = [&near](Collider2D* c) { near.Search(c); };
    for (Collider2D* c : w.changed) {
        bool whole = c->wholeChanged_, hasBox = c->hasChangedBox_;
        // Cleared before anything can skip the rest, so the next change puts the collider on the
        // list again.
        c->changed_ = c->wholeChanged_ = c->hasChangedBox_ = false;
        if (!c->body_) continue;
        if (c->isTrigger) {
            // A trigger's own search finds both the contacts it gained and those it lost, so its
            // surroundings need no query.
            search(c);
            continue;
        }
        // Shapes added or taken away begin or end contacts only where they are (the triggers there
        // are found below); a whole change may have moved every shape.
        if (whole)
            for (Collider2D* p : c->partners_) search(p);
        b2AABB box;
        if (whole) {
            b2Fixture* f = c->body_->GetFixtureList();
            // With no shapes left there is nowhere to look; the triggers it used to touch were
            // already added above.
            if (!f) continue;
            box = f->GetAABB(0);
            for (f = f->GetNext(); f; f = f->GetNext()) Grow(box, f->GetAABB(0));
        } else if (hasBox) {
            box.lowerBound = {c->changedBox_[0], c->changedBox_[1]};
            box.upperBound = {c->changedBox_[2], c->changedBox_[3]};
        } else {
            continue;
        }
        w.world.QueryAABB(&near, box);
    }
    // Emptied before the callbacks run, so changes they make are kept for the next step.
    w.changed.clear();
    // Sorting by registration makes the result independent of the order in which Box2D reports
    // fixtures.
    std::sort(w.searching.begin(), w.searching.end(),
              [](Collider2D* a, Collider2D* b) { return a->order_ < b->order_; });
    w.begun.clear();
    for (Collider2D* t : w.searching) FindContactsOf(t);
    std::sort(w.begun.begin(), w.begun.end(), [](const auto& p, const auto& q) {
        return p.first->order_ != q.first->order_ ? p.first->order_ < q.first->order_
                                                  : p.second->order_ < q.second->order_;
    });
    // Taken out of the shared World because a callback may call Step again, which clears and
    // refills w.begun while this loop is still running.
    std::vector<std::pair<Collider2D*, Collider2D*>> begun;
    begun.swap(w.begun);

    // The trigger's object hears first. Objects by handle: a callback may destroy or disable the other side.
    for (auto& [a, b] : begun) {
        // An earlier callback in this loop may have removed either collider, so this has to come
        // before either pointer is read.
        if (!Live(a) || !Live(b)) continue;
        Ref<GameObject> ga(a->gameObject()), gb(b->gameObject());
        auto notify = [&w](Ref<GameObject>& self, Ref<GameObject>& other) {
            GameObject* s = self.Get();
            GameObject* o = other.Get();
            if (!s || !o) return;
            // The components as they are now, by handle, in a buffer kept between steps (a
            // callback that steps again adds its own above this one's).
            const size_t from = w.hearing.size();
            for (auto& c : s->components()) w.hearing.emplace_back(c.get());
            const size_t to = w.hearing.size();
            // Goes by index because a nested step can grow the buffer and move its storage, which
            // would break an iterator.
            for (size_t i = from; i < to; ++i) {
                Component* c = w.hearing[i].Get();
                GameObject* oo = other.Get();
                // Checked again for each component, since the one before it may have destroyed the
                // other object or disabled this component.
                if (!c || !oo || c->isDestroying() || !c->enabled()) continue;
                Engine::Guard("OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(*oo); });
            }
            w.hearing.resize(from);
        };
        notify(ga, gb);
        notify(gb, ga);
    }
    begun.clear();
    if (w.begun.empty()) w.begun.swap(begun);  // keep the grown buffer for the next step
}
