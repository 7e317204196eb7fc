// Scenes: the kept-alive and the active scene, loading at the end of a frame, the registry.
#include "platform/core/Engine.h"
#include "platform/core/EngineState.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine_internal {

// Fills in whichever of the two scenes is missing, so the functions that call this first can use
// both pointers without a null check. The build index -1 marks a scene that did not come from the
// registry.
void EnsureActiveScene() {
    State& s = EngineState();
    if (!s.keepAlive) s.keepAlive = std::make_unique<Scene>("KeepAlive", -1, s.nextSceneSerial++);
    if (!s.active) s.active = std::make_unique<Scene>("", -1, s.nextSceneSerial++);
}

Scene* TargetSceneForNewRoot() {
    EnsureActiveScene();
    return EngineState().building ? EngineState().building : EngineState().active.get();
}

}  // namespace engine_internal

using namespace engine_internal;

// The first false from `visit` ends the whole walk, not just the current scene. The size is read
// again on each pass, so roots appended during a visit are met too.
void Engine::ForEachRoot(const std::function<bool(GameObject*)>& visit) {
    EnsureActiveScene();
    for (Scene* sc : {EngineState().keepAlive.get(), EngineState().active.get()}) {
        for (size_t i = 0; i < sc->roots_.size(); ++i) {
            GameObject* r = sc->roots_[i].get();
            if (r->IsDestroyed()) continue;
            if (!visit(r)) return;
        }
    }
}

void Engine::UnloadScene(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    // In a frame, the destroys run before a load, so the objects destroyed in it are gone already.
    for (auto& r : scene->roots_) TearDown(r.get());
    // Tasks are matched by serial, not build index: a reload keeps the index but gets a new
    // serial. This must come before the reset, which frees the scene the serial is read from.
    KillTasksOfScene(scene->serial());
    scene.reset();
    UpdateListChanged();
}

void Engine::LoadPendingScene() {
    State& s = EngineState();
    if (s.pendingLoad < 0) return;
    int index = s.pendingLoad;
    // Cleared before any teardown or builder code runs, so a load requested from there is kept for
    // the next call.
    s.pendingLoad = -1;
    UnloadScene(s.active);
    Time::SetTimeScale(1);  // whatever froze time went with the old scene
    const SceneDef& def = s.registry[size_t(index)];
    s.active = std::make_unique<Scene>(def.name, index, s.nextSceneSerial++);
    // Until the builder returns, TargetSceneForNewRoot hands out this scene.
    s.building = s.active.get();
    Log::Info("load scene " + def.name);
    FrameTimes::Mark("load");
    Guard("scene builder", [&] { def.builder(*s.active); });
    s.building = nullptr;
    UpdateListChanged();
}

Scene::Scene(std::string name, int buildIndex, uint32_t serial)
    : name_(std::move(name)), buildIndex_(buildIndex), serial_(serial) {}

Scene::~Scene() {
    // Roots go in reverse creation order; their handles become empty.
    while (!roots_.empty()) roots_.pop_back();
}

// Depth-first with an explicit stack, pushed in reverse so that it pops in order. With roots A
// (children C, D) and B, the visits are A, C, D, B. An inactive or destroyed object hides its
// whole subtree.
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

// The serial ties the task to this scene, so UnloadScene ends it.
TaskHandle Scene::StartTask(Task task) { return engine_internal::StartTask(std::move(task), nullptr, serial_); }

void SceneManager::Register(std::string name, Builder builder) {
    EngineState().registry.push_back({std::move(name), std::move(builder)});
}
void SceneManager::ClearRegistry() { EngineState().registry.clear(); }

void SceneManager::LoadScene(const std::string& name) {
    int idx = BuildIndexOf(name);
    if (idx < 0) {
        Log::Info("scene " + name + " is not registered");
        return;
    }
    // Only records the request; a later valid one replaces it, while an unknown name leaves it
    // standing.
    EngineState().pendingLoad = idx;
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || size_t(buildIndex) >= EngineState().registry.size()) {
        Log::Info("scene index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    EngineState().pendingLoad = buildIndex;
}

// Goes by name, so among duplicates the first registered is loaded.
void SceneManager::ReloadActiveScene() { LoadScene(ActiveSceneName()); }

Scene* SceneManager::ActiveScene() {
    EnsureActiveScene();
    return EngineState().active.get();
}
std::string SceneManager::ActiveSceneName() { return ActiveScene()->name(); }
Scene* SceneManager::KeepAliveScene() {
    EnsureActiveScene();
    return EngineState().keepAlive.get();
}
bool SceneManager::IsRegistered(const std::string& name) { return BuildIndexOf(name) >= 0; }
// The index is the position in registration order.
int SceneManager::BuildIndexOf(const std::string& name) {
    auto& r = EngineState().registry;
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) return int(i);
    return -1;
}
// Index 0 is a valid request; negative means none.
bool SceneManager::LoadPending() { return EngineState().pendingLoad >= 0; }
