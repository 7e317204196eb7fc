// The object lists of a frame: components waiting for Start, the update list, deferred destroys.
#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/EngineState.h"
#include "platform/core/Tween.h"

using namespace engine_internal;

void Engine::RunStarts() {
    State& s = EngineState();
    // Components queued while starts run (a Start that adds components) start in this same phase.
    for (size_t i = 0; i < s.pendingStart.size(); ++i) {
        Component* c = s.pendingStart[i].Get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // re-queued by its next OnEnable
        c->started_ = true;
        Guard("Start", [&] { c->Start(); });
    }
    s.pendingStart.clear();
}

bool engine_internal::HasUpdates(const GameObject* o) {
    for (auto& c : o->components())
        if (c->HasUpdate()) return true;
    for (size_t i = 0; i < o->childCount(); ++i)
        if (HasUpdates(o->GetChild(i))) return true;
    return false;
}

namespace {
void CollectUpdates(GameObject* o, std::vector<Component*>& out) {
    if (!o->activeSelf() || o->IsDestroyed()) return;
    for (auto& c : o->components())
        if (c->enabled() && !c->isDestroying() && c->HasUpdate()) out.push_back(c.get());
    for (size_t i = 0; i < o->childCount(); ++i) CollectUpdates(o->GetChild(i), out);
}
}  // namespace

void Engine::RunUpdates() {
    State& s = EngineState();
    if (s.updateListStale) {
        s.updateListStale = false;
        s.updateList.clear();
        for (Scene* sc : {s.keepAlive.get(), s.active.get()})
            for (auto& r : sc->roots_) CollectUpdates(r.get(), s.updateList);
    }
    // Objects are freed only at the end of a frame, and every destroy marks the list stale, so it
    // holds no freed object; each component is checked again because an earlier Update may have
    // disabled it. Changes made during the pass take effect next frame.
    for (Component* c : s.updateList) {
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        Guard("Update", [&] { c->Update(); });
    }
}

// OnDisable (when it had OnEnable), its tasks and tweens end, then OnDestroy.
void Engine::TearDown(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Guard("OnDisable", [&] { c->OnDisable(); });
    }
    KillTasksOwnedBy(c->Id());
    Tween::CancelAll(c);
    Guard("OnDestroy", [&] { c->OnDestroy(); });
}

void Engine::TearDown(GameObject* g) {
    for (size_t i = 0; i < g->components_.size(); ++i) TearDown(g->components_[i].get());
    Tween::CancelAll(g);
    for (size_t i = 0; i < g->children_.size(); ++i) TearDown(g->children_[i].get());
}

void Engine::RunDestroys() {
    State& s = EngineState();
    for (size_t i = 0; i < s.pendingDestroy.size(); ++i) {
        Object* o = s.pendingDestroy[i].Get();
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o)) {
            if (HasUpdates(g)) UpdateListChanged();
            TearDown(g);
            // OnDestroy may have destroyed other things, but not freed this object.
            std::unique_ptr<GameObject> dead = g->Detach();
            dead.reset();
        } else if (auto* c = static_cast<Component*>(o)) {
            if (c->HasUpdate()) UpdateListChanged();
            TearDown(c);
            GameObject* owner = c->owner_;
            auto& list = owner->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
    }
    s.pendingDestroy.clear();
}
