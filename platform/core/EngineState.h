#pragma once
// Internal to the engine core: the state behind Engine, SceneManager and the task scheduler.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/TaskScheduler.h"

namespace engine_internal {

struct SceneDef {
    std::string name;
    SceneManager::Builder builder;
};

struct State {
    std::vector<SceneDef> registry;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> keepAlive;
    Scene* building = nullptr;  // scene whose builder runs (new roots go there)
    int pendingLoad = -1;       // build index, or -1
    uint32_t nextSceneSerial = 1;

    std::vector<Ref<Component>> pendingStart;
    std::vector<Ref<Object>> pendingDestroy;  // GameObjects and Components
    std::vector<Component*> updateList;       // made again only after a change to what it holds
    bool updateListStale = true;

    std::vector<std::unique_ptr<TaskEntry>> tasks;
    uint32_t nextTaskId = 1;
    std::vector<uint32_t> runningStack;  // tasks whose coroutine is running, innermost last

    Engine::Hook physicsHook, renderHook;
};

/// The engine's one state (never destroyed).
State& EngineState();
/// What the update list holds may have changed: an object made, copied, destroyed, (de)activated,
/// moved in the tree or among its siblings, or a component added, enabled, disabled or destroyed.
inline void UpdateListChanged() { EngineState().updateListStale = true; }
/// Whether `o` or anything under it has a component with an Update (what the list can hold).
bool HasUpdates(const GameObject* o);
/// A change to `o`'s subtree only: the list changes only when something there updates (a tile,
/// a coin's picture, a label made, moved or destroyed leaves it as it is).
inline void UpdateListChangedBy(const GameObject* o) {
    if (HasUpdates(o)) UpdateListChanged();
}
Scene* TargetSceneForNewRoot();
/// Makes the kept-alive scene and an empty active scene when there are none yet.
void EnsureActiveScene();

}  // namespace engine_internal
