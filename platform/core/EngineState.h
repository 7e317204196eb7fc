#pragma once
// Internal to the engine core: the state behind Engine, SceneManager and the task scheduler.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Task.h"

namespace engine_internal {

struct TaskEntry {
    uint32_t id = 0;
    Task::Handle handle;
    Ref<Object> owner;        // empty for scene tasks
    bool hasOwner = false;
    uint32_t sceneSerial = 0; // scene tasks end with their scene
    bool done = false;
};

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
    std::vector<Ref<Object>> pendingDestroy;   // GameObjects and Components
    std::vector<Component*> updateList;        // made again only after a change to what it holds
    bool updateListStale = true;

    std::vector<std::unique_ptr<TaskEntry>> tasks;
    uint32_t nextTaskId = 1;
    std::vector<uint32_t> runningStack;  // tasks whose coroutine is running, innermost last

    Engine::Hook inputHook, physicsHook, renderHook;
    std::vector<Engine::Hook> unloadHooks;
};

State& S();
/// What the update list holds may have changed: an object made, copied, destroyed, (de)activated,
/// moved in the tree or among its siblings, or a component added, enabled, disabled or destroyed.
inline void UpdateListChanged() { S().updateListStale = true; }
Scene* TargetSceneForNewRoot();
void EnsureActiveScene();
/// Runs a task's coroutine until its next wait; an ended task is finished.
void ResumeTask(TaskEntry& e);
void KillAllTasks();
TaskHandle StartTask(Task task, const Object* owner, uint32_t sceneSerial);
void ResumeTasks(bool endOfFrame);
void KillTasksOfScene(uint32_t serial);
void KillTasksOwnedBy(ObjectId owner);

}  // namespace engine_internal
