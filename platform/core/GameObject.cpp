/*
 * Builds, moves, copies and removes the objects of a scene tree and runs the callbacks of their
 * components. Structural changes share one order: links, scene and hierarchyActive_ are brought up
 * to date for the whole subtree first, and only then does PropagateActive run OnEnable or
 * OnDisable, so a handler meets a consistent tree. Ownership travels as unique_ptr between a
 * parent's children_ and a scene's roots_, while raw pointers taken before the move stay valid.
 * Destruction only marks and queues here. World transforms are computed on request by walking up
 * the parents.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/EngineState.h"

using namespace engine_internal;

// enabledCalled_ pairs each OnEnable with one OnDisable and is set before the handler, so a nested
// call from inside it returns at once. startQueued_ keeps a component that is switched off and on
// again before its start from being queued twice.
void GameObject::CallEnable(Component* c) {
    if (c->destroying_ || c->enabledCalled_) return;
    c->enabledCalled_ = true;
    Engine::Guard("OnEnable", [&] { c->OnEnable(); });
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        EngineState().pendingStart.push_back(Ref<Component>(c));
    }
}
// Does nothing unless CallEnable ran before. Tasks are killed ahead of OnDisable, and unlike
// CallEnable this also works on a component already marked for destruction.
void GameObject::CallDisable(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    KillTasksOwnedBy(c->Id());
    Engine::Guard("OnDisable", [&] { c->OnDisable(); });
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> obj(new GameObject());
    obj->name = std::move(name);
    GameObject* raw = obj.get();
    if (parent) {
        parent->AdoptChild(std::move(obj), parent);
    } else {
        Scene* s = TargetSceneForNewRoot();
        raw->scene_ = s;
        s->roots_.push_back(std::move(obj));
        UpdateListChangedBy(raw);
    }
    return raw;
}

GameObject::~GameObject() {
    // Children and components go first so their handles are empty before ours.
    children_.clear();
    components_.clear();
}

// Under an inactive parent only active_ changes: hierarchyActive_ stays false, so no callback runs
// until the parent is activated.
void GameObject::SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    UpdateListChangedBy(this);
    // Every flag of the subtree is right before the first OnEnable/OnDisable runs.
    if (RefreshHierarchyActive()) PropagateActive(hierarchyActive_);
}

// Needs the parent's flag to be right already, hence the walk from the top down. If a root is
// switched off above a child that is itself inactive, the child's flag was false and stays false,
// so the walk stops there.
bool GameObject::RefreshHierarchyActive() {
    bool now = active_ && (!parent_ || parent_->hierarchyActive_);
    if (now == hierarchyActive_) return false;  // the subtree follows this flag only: unchanged too
    hierarchyActive_ = now;
    for (auto& ch : children_) ch->RefreshHierarchyActive();
    return true;
}

// Local fields changed after the first call in a round go unnoticed until NextTransformRound.
// Example: with a parent stamp of 5 and an own stamp of 3 the result is 5; if this object then
// moves and lastStamp_ is 5, it gets 6 and returns 6.
uint64_t GameObject::WorldTransformStamp() const {
    if (stampRound_ == transformRound_) return worldStamp_;
    stampRound_ = transformRound_;
    // AdoptChild and SetParent zero localStamp_ to force a fresh stamp here. Otherwise a move to a
    // parent with an older stamp could leave the result unchanged or make it smaller.
    if (localStamp_ == 0 || localPosition != seenPosition_ || localEulerAngles != seenEuler_ ||
        localScale != seenScale_) {
        seenPosition_ = localPosition;
        seenEuler_ = localEulerAngles;
        seenScale_ = localScale;
        localStamp_ = ++lastStamp_;
    }
    // Stamps only grow, so a change anywhere up the chain gives a larger one than before.
    uint64_t fromParent = parent_ ? parent_->WorldTransformStamp() : 0;
    worldStamp_ = std::max(localStamp_, fromParent);
    return worldStamp_;
}

void GameObject::PropagateActive(bool becameActive) {
    // Components of this object first, then the children that are themselves active.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->enabled_) continue;
        if (becameActive)
            CallEnable(c);
        else
            CallDisable(c);
    }
    // An inactive child is skipped with its subtree, because its hierarchyActive_ was false before
    // the change and still is. The index loops read the size again on every pass, so a handler
    // that adds a component or child does not invalidate them.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_) children_[i]->PropagateActive(becameActive);
}

// On an inactive object only the flag is stored; PropagateActive reads it when the object becomes
// active.
void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (HasUpdate()) UpdateListChanged();
    if (!owner_ || !owner_->activeInHierarchy()) return;
    if (on)
        GameObject::CallEnable(this);
    else
        GameObject::CallDisable(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroying_ && owner_ && owner_->activeInHierarchy(); }

TaskHandle Component::StartTask(Task task) {
    if (!isActiveAndEnabled()) {
        Engine::LogException("StartTask", "task started on an inactive component; ignored");
        return {};
    }
    // The namespace is needed: a plain StartTask would find this member function instead. Passing
    // the component as owner lets CallDisable kill the task by its id.
    return engine_internal::StartTask(std::move(task), this, 0);
}

// The owner and list entry are set before Awake so that it can use its object. Awake runs on
// inactive objects too, and enabled_ is read after it, so a component that disables itself there
// gets no OnEnable.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (raw->HasUpdate()) UpdateListChanged();
    raw->awoken_ = true;
    Engine::Guard("Awake", [&] { raw->Awake(); });
    if (raw->enabled_ && activeInHierarchy()) CallEnable(raw);
}

void GameObject::SetScene(Scene* s) {
    scene_ = s;
    for (auto& ch : children_) ch->SetScene(s);
}

// `self` must be the object this is called on, since the child goes into this children_ but points
// back to `self`. Runs no callbacks; a caller that needs them calls PropagateActive afterwards.
void GameObject::AdoptChild(std::unique_ptr<GameObject> child, GameObject* self) {
    child->parent_ = self;
    child->SetScene(self->scene_);
    child->localStamp_ = 0;  // a new chain of parents
    child->RefreshHierarchyActive();
    const GameObject* raw = child.get();
    children_.push_back(std::move(child));
    UpdateListChangedBy(raw);
    NextTransformRound();
}

// The object must be in its parent's or scene's list. The caller receives the ownership, and
// dropping the result deletes the object. scene_ is left as it was, which SetParent relies on when
// making a root.
std::unique_ptr<GameObject> GameObject::Detach() {
    std::vector<std::unique_ptr<GameObject>>& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return self;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before Detach, because these values depend on the old parent chain.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    bool was = hierarchyActive_;
    std::unique_ptr<GameObject> self = Detach();
    if (newParent) {
        newParent->AdoptChild(std::move(self), newParent);
    } else {
        Scene* s = scene_;
        localStamp_ = 0;
        RefreshHierarchyActive();
        s->roots_.push_back(std::move(self));
        UpdateListChangedBy(this);
        NextTransformRound();
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // LossyScale multiplies per axis, so dividing per axis undoes it: a world scale of 2 under
        // a parent scale of 4 gives a local 0.5. An axis where the parent's scale is 0 becomes 0.
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
        localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Comes last so that handlers see the final parent and transform.
    if (was != hierarchyActive_) PropagateActive(hierarchyActive_);
}

// For "A/B" the first pass takes "A" and leaves "B"; the second finds no slash, takes the rest and
// ends the loop. The first child with a matching name is followed without backtracking, so a
// second "A" that does hold "B" is not tried. An empty path gives nullptr.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == part) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

size_t GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void GameObject::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    std::rotate(it, it + 1, list.end());
    UpdateListChangedBy(this);
}

// `index` is the final position. In [A,B,C,D], moving A to 2 rotates the first three entries into
// [B,C,A,D], and moving D to 1 rotates the last three into [A,D,B,C]. The list holds at least this
// object, so size() - 1 cannot wrap.
void GameObject::SetSiblingIndex(size_t index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    size_t from = size_t(it - list.begin());
    if (index >= list.size()) index = list.size() - 1;
    if (from < index)
        std::rotate(list.begin() + long(from), list.begin() + long(from) + 1, list.begin() + long(index) + 1);
    else if (from > index)
        std::rotate(list.begin() + long(index), list.begin() + long(from), list.begin() + long(from) + 1);
    UpdateListChangedBy(this);
}

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name : name; }

// --- transform ---

Vec3 GameObject::TransformPoint(Vec3 q) const {
    // Scale, then rotation, then translation: with scale 2, no rotation and position x = 5, a
    // point at x = 1 lands at 7.
    Vec3 inParent = localPosition + LocalRotation().Rotate(q.Scaled(localScale));
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, outermost parent first: in that example 7 becomes 2, then 1.
// An axis scaled to 0 cannot be inverted and yields 0.
Vec3 GameObject::InverseTransformPoint(Vec3 w) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(w) : w;
    Vec3 d = LocalRotation().Inverse().Rotate(inParent - localPosition);
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {div(d.x, localScale.x), div(d.y, localScale.y), div(d.z, localScale.z)};
}

// localPosition is in the parent's space, so the object's own rotation and scale play no part.
Vec3 GameObject::Position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void GameObject::SetPosition(Vec3 w) { localPosition = parent_ ? parent_->InverseTransformPoint(w) : w; }

Quat GameObject::Rotation() const { return parent_ ? parent_->Rotation() * LocalRotation() : LocalRotation(); }

void GameObject::SetRotation(Quat q) {
    // World rotation is parent * local, so the parent's inverse has to be applied from the left.
    Quat local = parent_ ? parent_->Rotation().Inverse() * q : q;
    localEulerAngles = local.ToEuler();
}

Vec3 GameObject::LossyScale() const { return parent_ ? parent_->LossyScale().Scaled(localScale) : localScale; }

// --- copies ---

void GameObject::Reserve(const GameObject& src, CloneScope& scope) {
    // Ids for the whole subtree are mapped before anything is copied, so a reference to an object
    // copied later can already be redirected.
    scope.Map(src.Id(), ObjectRegistry::Reserve());
    for (auto& c : src.components_) scope.Map(c->Id(), ObjectRegistry::Reserve());
    for (auto& ch : src.children_) Reserve(*ch, scope);
}

// The tree is built without a scene and without callbacks; Clone supplies both. Parts marked for
// destruction are left out.
std::unique_ptr<GameObject> GameObject::CopyTree(const GameObject& src, CloneScope& scope) {
    // The Object copy constructor takes the id reserved for this object.
    std::unique_ptr<GameObject> dst(new GameObject(src));
    dst->parent_ = nullptr;
    dst->scene_ = nullptr;
    dst->destroying_ = false;
    dst->keepAlive_ = false;
    dst->children_.clear();
    dst->components_.clear();
    for (auto& c : src.components_) {
        if (c->destroying_) continue;
        std::unique_ptr<Component> copy = c->CloneComponent();
        copy->owner_ = dst.get();
        // A flag carried over from the source would make CallEnable take the copy for enabled or
        // started and skip its callbacks.
        copy->awoken_ = copy->started_ = copy->enabledCalled_ = copy->destroying_ = copy->startQueued_ = false;
        dst->components_.push_back(std::move(copy));
    }
    for (auto& ch : src.children_) {
        if (ch->destroying_) continue;
        dst->AdoptChild(CopyTree(*ch, scope), dst.get());
    }
    return dst;
}

GameObject::GameObject(const GameObject& o)
    : Object(o),
      name(o.name),
      tag(o.tag),
      layer(o.layer),
      localPosition(o.localPosition),
      localEulerAngles(o.localEulerAngles),
      localScale(o.localScale),
      active_(o.active_) {}

void GameObject::AwakeTree() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        c->awoken_ = true;
        Engine::Guard("Awake", [&] { c->Awake(); });
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->AwakeTree();
}

GameObject* GameObject::Clone(const GameObject& source, GameObject* parent) {
    std::unique_ptr<GameObject> copy;
    {
        CloneScope scope;
        Reserve(source, scope);
        copy = CopyTree(source, scope);
    }
    GameObject* raw = copy.get();
    if (parent) {
        parent->AdoptChild(std::move(copy), parent);
    } else {
        Scene* s = TargetSceneForNewRoot();
        raw->SetScene(s);
        // A copy's hierarchyActive_ starts true, so for an inactive source this switches it off
        // through the whole subtree.
        raw->RefreshHierarchyActive();
        s->roots_.push_back(std::move(copy));
        UpdateListChangedBy(raw);
    }
    // Every Awake in the copy comes before the first OnEnable. Activity is tested afterwards
    // because an Awake may have changed it.
    raw->AwakeTree();
    if (raw->activeInHierarchy()) raw->PropagateActive(true);
    return raw;
}

// Awake and OnEnable have already run when the placement is applied, so they see the source's
// local values. Both arguments are world values: under a parent turned 90 degrees about y, an
// euler of (0, 90, 0) gives a local rotation of none.
GameObject* GameObject::Clone(const GameObject& source, Vec3 position, Vec3 euler, GameObject* parent) {
    GameObject* raw = Clone(source, parent);
    raw->SetPosition(position);
    raw->SetEulerAngles(euler);
    return raw;
}

void GameObject::Destroy(GameObject* obj) {
    if (!obj || obj->destroying_) return;
    // Mark the whole subtree so lookups skip it until it is removed at the end of the frame.
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroying_ = true;
        for (auto& c : g->components_) c->destroying_ = true;
        for (auto& ch : g->children_) stack.push_back(ch.get());
    }
    // Only the top object is queued, as its subtree goes with it. A Ref is stored because the
    // object may be freed earlier, for instance along with its parent, which leaves the handle
    // empty.
    EngineState().pendingDestroy.push_back(Ref<Object>(obj));
    UpdateListChangedBy(obj);
}

void GameObject::Destroy(Component* c) {
    if (!c || c->destroying_) return;
    c->destroying_ = true;
    EngineState().pendingDestroy.push_back(Ref<Object>(c));
    if (c->HasUpdate()) UpdateListChanged();
}

void GameObject::KeepAlive() {
    // Only a root can change scenes alone, since a child is owned by its parent.
    if (parent_) SetParent(nullptr, true);
    if (keepAlive_) return;
    EnsureActiveScene();
    Scene* from = scene_;
    auto& list = from->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    Scene* keep = SceneManager::KeepAliveScene();
    // The whole subtree gets the new scene, while its activity stays the same, so no callbacks are
    // needed.
    SetScene(keep);
    keep->roots_.push_back(std::move(self));
    keepAlive_ = true;
    UpdateListChangedBy(this);
}
