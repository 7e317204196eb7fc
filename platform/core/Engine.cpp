/*
 * Runs the frame loop, the scenes and the coroutine tasks on one shared state, reached through
 * S(). Starts, destroys and scene loads are queued there, and Frame drains each queue at a fixed
 * point, so that nothing is freed while updates, tasks or rendering still use it. Tasks sit in one
 * list that is resumed twice a frame, and they can be ended by their owner's id or their scene's
 * serial.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/input/Input.h"

namespace engine_internal {

// Never destroyed, so nothing depends on the order in which statics go at exit.
State& S() {
    static State* s = new State;
    return *s;
}

void EnsureActiveScene() {
    State& s = S();
    if (!s.keepAlive) s.keepAlive = std::make_unique<Scene>("KeepAlive", -1, s.nextSceneSerial++);
    if (!s.active) s.active = std::make_unique<Scene>("", -1, s.nextSceneSerial++);
}

Scene* TargetSceneForNewRoot() {
    EnsureActiveScene();
    return S().building ? S().building : S().active.get();
}

}  // namespace engine_internal

using namespace engine_internal;

void Engine::LogException(const char* where, const char* what) {
    Log::Info(std::string("exception in ") + where + ": " + what);
}

namespace detail {
void LogListenerException(const char* what) { Engine::LogException("listener", what); }
double GameTime() { return Time::time(); }
double RealTime() { return Time::unscaledTime(); }
uint64_t FrameCount() { return Time::frameCount(); }
}  // namespace detail

void Engine::SetInputHook(Hook h) { S().inputHook = std::move(h); }
void Engine::SetPhysicsHook(Hook h) { S().physicsHook = std::move(h); }
void Engine::SetRenderHook(Hook h) { S().renderHook = std::move(h); }
void Engine::AddSceneUnloadHook(Hook h) { S().unloadHooks.push_back(std::move(h)); }
uint64_t Engine::FrameCount() { return Time::frameCount(); }

// A false from visit ends the walk over both scenes. The size is read again at each step, so roots
// appended by visit are reached too.
void Engine::ForEachRoot(const std::function<bool(GameObject*)>& visit) {
    EnsureActiveScene();
    for (Scene* sc : {S().keepAlive.get(), S().active.get()}) {
        for (size_t i = 0; i < sc->roots_.size(); ++i) {
            GameObject* r = sc->roots_[i].get();
            if (r->IsDestroyed()) continue;
            if (!visit(r)) return;
        }
    }
}

void Engine::RunStarts() {
    State& s = S();
    // Components queued while starts run (a Start that adds components) start in this same phase.
    for (size_t i = 0; i < s.pendingStart.size(); ++i) {
        Component* c = s.pendingStart[i].Get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // re-queued by its next OnEnable
        // Set before the call, so a Start that throws is logged and not tried again.
        c->started_ = true;
        Guard("Start", [&] { c->Start(); });
    }
    s.pendingStart.clear();
}

namespace {
void CollectUpdates(GameObject* o, std::vector<Component*>& out) {
    if (!o->activeSelf() || o->IsDestroyed()) return;
    for (auto& c : o->components())
        if (c->enabled() && !c->isDestroying()) out.push_back(c.get());
    for (size_t i = 0; i < o->childCount(); ++i) CollectUpdates(o->GetChild(i), out);
}
}  // namespace

void Engine::RunUpdates() {
    State& s = S();
    // UpdateListChanged only sets this flag and leaves the vector alone, so a change made by an
    // Update cannot disturb the loop below.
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

// Runs the closing callbacks for an object and its subtree, parents first, and leaves the freeing
// to the caller. Tasks and tweens end before OnDestroy, so they do not go on with a component that
// has cleaned up.
void Engine::TearDown(GameObject* g) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            Guard("OnDisable", [&] { c->OnDisable(); });
        }
        KillTasksOwnedBy(c->Id());
        Tween::CancelAll(c);
        Guard("OnDestroy", [&] { c->OnDestroy(); });
    }
    Tween::CancelAll(g);
    for (size_t i = 0; i < g->children_.size(); ++i) TearDown(g->children_[i].get());
}

void Engine::RunDestroys() {
    State& s = S();
    // Goes by index because an OnDestroy may append to the queue; what it adds is handled in this
    // same pass.
    for (size_t i = 0; i < s.pendingDestroy.size(); ++i) {
        Object* o = s.pendingDestroy[i].Get();
        // The reference is empty when the object is already gone, for instance a child queued
        // after its parent.
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o)) {
            TearDown(g);
            // OnDestroy may have destroyed other things, but not freed this object.
            std::unique_ptr<GameObject> dead = g->Detach();
            dead.reset();
        } else if (auto* c = static_cast<Component*>(o)) {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                Guard("OnDisable", [&] { c->OnDisable(); });
            }
            KillTasksOwnedBy(c->Id());
            Tween::CancelAll(c);
            Guard("OnDestroy", [&] { c->OnDestroy(); });
            GameObject* owner = c->owner_;
            auto& list = owner->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            // The owner's list holds the component, so this erase frees it.
            if (it != list.end()) list.erase(it);
        }
    }
    // The update list holds raw pointers that may now be dangling; RunUpdates rebuilds it before
    // reading it again.
    if (!s.pendingDestroy.empty()) UpdateListChanged();
    s.pendingDestroy.clear();
}

// Tears down all roots before releasing the scene, so an OnDestroy can still reach the scene's
// other objects. The hooks run once for each scene unloaded, after its objects are gone.
void Engine::UnloadScene(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    for (auto& r : scene->roots_) {
        // Objects already torn down by a pending destroy are skipped.
        TearDown(r.get());
    }
    KillTasksOfScene(scene->serial());
    scene.reset();
    UpdateListChanged();
    for (auto& h : S().unloadHooks) Guard("scene unload hook", h);
}

void Engine::LoadPendingScene() {
    State& s = S();
    if (s.pendingLoad < 0) return;
    int index = s.pendingLoad;
    // Cleared before any callback runs, so a LoadScene called from an OnDestroy or the builder
    // stays pending until the end of the next frame.
    s.pendingLoad = -1;
    UnloadScene(s.active);
    Time::SetTimeScale(1);  // whatever froze time went with the old scene
    const SceneDef& def = s.registry[size_t(index)];
    s.active = std::make_unique<Scene>(def.name, index, s.nextSceneSerial++);
    s.building = s.active.get();
    Log::Info("load scene " + def.name);
    FrameTimes::Mark("load");
    Guard("scene builder", [&] { def.builder(*s.active); });
    s.building = nullptr;
    UpdateListChanged();
}

void Engine::Frame(double rawSeconds) {
    FrameTimes::BeginFrame();
    EnsureActiveScene();
    State& s = S();
    Time::BeginFrame(rawSeconds);
    Guard("storage", [] { Storage::DeliverFinished(); });
    if (s.inputHook) Guard("input", s.inputHook);
    Input::BeginFrame();
    if (s.physicsHook) Guard("physics", s.physicsHook);
    RunStarts();
    RunUpdates();
    ResumeTasks(false);
    Guard("tweens", [] { Tween::Advance(); });
    if (s.renderHook) Guard("render", s.renderHook);
    // A task that began an end-of-frame wait in the first pass resumes here in the same frame,
    // since Ready makes no frame check for such waits.
    ResumeTasks(true);
    RunDestroys();
    LoadPendingScene();
    FrameTimes::EndFrame();
}

// Unloads both scenes with their callbacks first, then throws away whatever those callbacks
// queued. The registry, the unload hooks and the id counters are kept, so numbering carries on
// from before.
void Engine::Reset() {
    State& s = S();
    Guard("storage", [] { Storage::WaitForWrites(); });
    UnloadScene(s.active);
    UnloadScene(s.keepAlive);
    KillAllTasks();
    s.pendingStart.clear();
    s.pendingDestroy.clear();
    s.pendingLoad = -1;
    s.building = nullptr;
    s.inputHook = s.physicsHook = s.renderHook = nullptr;
    Tween::Reset();
    Time::Reset();
    Input::Reset();
    EnsureActiveScene();
}

// --- scenes ---

Scene::Scene(std::string name, int buildIndex, uint32_t serial)
    : name_(std::move(name)), buildIndex_(buildIndex), serial_(serial) {}

Scene::~Scene() {
    // Roots go in reverse creation order; their handles become empty.
    while (!roots_.empty()) roots_.pop_back();
}

// Searches depth first with its own stack. Pushing in reverse makes objects come off in list
// order: with roots A and B, and A holding C and D, it visits A, C, D, B. An inactive object hides
// its whole subtree.
GameObject* Scene::FindObject(std::string_view name) const {
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!g->activeSelf() || g->IsDestroyed()) continue;
        if (g->name == name) return g;
        for (size_t i = g->childCount(); i-- > 0;) stack.push_back(g->GetChild(i));
    }
    return nullptr;
}

TaskHandle Scene::StartTask(Task task) { return engine_internal::StartTask(std::move(task), nullptr, serial_); }

// The position in the registry is the build index. Of two scenes with the same name, a lookup by
// name finds the first.
void SceneManager::Register(std::string name, Builder builder) {
    S().registry.push_back({std::move(name), std::move(builder)});
}
void SceneManager::ClearRegistry() { S().registry.clear(); }

// Only records the index for LoadPendingScene. A later valid request replaces an earlier one; an
// unknown name leaves it standing.
void SceneManager::LoadScene(const std::string& name) {
    int idx = BuildIndexOf(name);
    if (idx < 0) {
        Log::Info("scene " + name + " is not registered");
        return;
    }
    S().pendingLoad = idx;
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || size_t(buildIndex) >= S().registry.size()) {
        Log::Info("scene index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    S().pendingLoad = buildIndex;
}

// Goes by name, not by build index, so the active scene has to be registered.
void SceneManager::ReloadActiveScene() { LoadScene(ActiveSceneName()); }

Scene* SceneManager::ActiveScene() {
    EnsureActiveScene();
    return S().active.get();
}
std::string SceneManager::ActiveSceneName() { return ActiveScene()->name(); }
Scene* SceneManager::KeepAliveScene() {
    EnsureActiveScene();
    return S().keepAlive.get();
}
bool SceneManager::IsRegistered(const std::string& name) { return BuildIndexOf(name) >= 0; }
int SceneManager::BuildIndexOf(const std::string& name) {
    auto& r = S().registry;
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) return int(i);
    return -1;
}
bool SceneManager::LoadPending() { return S().pendingLoad >= 0; }

// --- tasks ---

namespace engine_internal {

namespace {
TaskEntry* FindTask(uint32_t id) {
    for (auto& e : S().tasks)
        if (e->id == id && !e->done) return e.get();
    return nullptr;
}
// A running task may start another, which runs at once inside it, so several ids can be on the
// stack.
bool IsRunningNow(uint32_t id) {
    for (uint32_t r : S().runningStack)
        if (r == id) return true;
    return false;
}
void Finish(TaskEntry& e) {
    e.done = true;
    // A coroutine cannot be destroyed while it runs: the resume that runs it does that on return.
    if (e.handle && !IsRunningNow(e.id)) {
        auto h = e.handle;
        // Emptied before the destroy, so that a destructor of one of the coroutine's locals cannot
        // lead to a second destroy.
        e.handle = {};
        h.destroy();
    }
}
}  // namespace

void ResumeTask(TaskEntry& e) {
    S().runningStack.push_back(e.id);
    bool ended = false;
    try {
        e.handle.resume();
        ended = e.handle.done();
    } catch (const std::exception& ex) {
        Engine::LogException("task", ex.what());
        ended = true;
    } catch (...) {
        Engine::LogException("task", "unknown exception");
        ended = true;
    }
    S().runningStack.pop_back();
    // The id must be off the stack by now, or Finish would take the task for running and leave its
    // coroutine undestroyed. The done flag covers a task stopped during its own run.
    if (ended || e.done) Finish(e);
}

TaskHandle StartTask(Task task, const Object* owner, uint32_t sceneSerial) {
    State& s = S();
    auto e = std::make_unique<TaskEntry>();
    e->handle = task.Release();
    if (!e->handle) return {};
    e->id = s.nextTaskId++;
    // Zero means no task in a handle, so the counter skips it when it wraps.
    if (s.nextTaskId == 0) s.nextTaskId = 1;
    e->owner = Ref<Object>(owner);
    // Kept apart from the reference, which becomes empty when the owner dies; without the flag
    // such a task would pass for a scene task.
    e->hasOwner = owner != nullptr;
    e->sceneSerial = sceneSerial;
    // Refers to the heap entry, not the vector slot, so it stays valid when this task starts
    // others and the vector grows.
    TaskEntry& ref = *e;
    s.tasks.push_back(std::move(e));
    ResumeTask(ref);
    return TaskHandle{ref.id};
}

namespace {
bool Ready(const Task::promise_type& p, bool endOfFrame) {
    using W = Task::Wait;
    if (endOfFrame) return p.wait == W::EndOfFrame;
    if (p.wait == W::EndOfFrame) return false;
    if (p.suspendFrame >= Time::frameCount()) return false;  // never in the frame it suspended
    switch (p.wait) {
        // The tolerance absorbs rounding: ten added steps of 0.1 give 0.9999999999999999, which
        // still ends a wait until 1.0.
        case W::GameSeconds: return Time::time() >= p.until - 1e-9;
        case W::RealSeconds: return Time::unscaledTime() >= p.until - 1e-9;
        case W::Until: {
            bool ok = false;
            // A missing condition counts as met. One that throws leaves ok false and is tried
            // again next frame.
            Engine::Guard("WaitUntil", [&] { ok = !p.condition || p.condition(); });
            return ok;
        }
        // If the awaited task comes later in the list, its end is noticed only in the next frame.
        case W::Task: return !TaskHandle{p.waitTask}.IsRunning();
        default: return true;
    }
}
}  // namespace

void ResumeTasks(bool endOfFrame) {
    State& s = S();
    // Tasks started during this pass are not resumed in it (they already ran up to their wait).
    size_t n = s.tasks.size();
    for (size_t i = 0; i < n; ++i) {
        TaskEntry& e = *s.tasks[i];
        if (e.done) continue;
        if (e.hasOwner) {
            Object* o = e.owner.Get();
            auto* c = dynamic_cast<Component*>(o);
            // Deactivating the owner ends the task for good instead of pausing it. An owner that
            // is not a component only has to exist.
            if (!o || (c && !c->isActiveAndEnabled())) { Finish(e); continue; }
        }
        Task::promise_type& p = e.handle.promise();
        if (!Ready(p, endOfFrame)) continue;
        p.wait = Task::Wait::None;
        p.condition = nullptr;
        ResumeTask(e);
    }
    // A ResumeTask further up the stack still refers to its entry, so removal waits until no task
    // is running.
    if (s.runningStack.empty())
        std::erase_if(s.tasks, [](const std::unique_ptr<TaskEntry>& e) { return e->done && !e->handle; });
}

void KillTasksOfScene(uint32_t serial) {
    for (auto& e : S().tasks)
        if (!e->done && !e->hasOwner && e->sceneSerial == serial) Finish(*e);
}

void KillTasksOwnedBy(ObjectId owner) {
    for (auto& e : S().tasks)
        if (!e->done && e->hasOwner && e->owner.Id() == owner) Finish(*e);
}

// Frees the entries at once, where the other kill functions only mark them, so it must be called
// while no task is running.
void KillAllTasks() {
    for (auto& e : S().tasks) Finish(*e);
    S().tasks.clear();
}

}  // namespace engine_internal

bool TaskHandle::IsRunning() const { return id != 0 && engine_internal::FindTask(id) != nullptr; }

// Does nothing for a task that has ended. A task that stops itself runs on to its next wait, and
// ResumeTask then destroys it.
void TaskHandle::Stop() const {
    if (auto* e = engine_internal::FindTask(id)) engine_internal::Finish(*e);
}
