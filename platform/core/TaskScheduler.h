#pragma once
// Internal to the engine core: the timed tasks of components and scenes.
//
// A task's coroutine runs inside the call that starts it, up to its first wait. A pass over the
// tasks (once a frame for ordinary waits, once at the end of the frame for end-of-frame waits)
// resumes each task whose wait is over, never in the frame it suspended; tasks started during a
// pass wait for the next one. A task whose owner is destroyed or no longer active and enabled is
// finished without resuming; a scene's task ends with its scene. A coroutine is destroyed only
// when it is not running, so a task may stop itself.
#include <cstdint>
#include <memory>

#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace engine_internal {

struct TaskEntry {
    uint32_t id = 0;
    Task::Handle handle;
    Ref<Object> owner;  // empty for scene tasks
    bool hasOwner = false;
    uint32_t sceneSerial = 0;  // scene tasks end with their scene
    bool done = false;
};

/// Runs a task's coroutine until its next wait; an ended task is finished.
void ResumeTask(TaskEntry& e);
/// Starts a task owned by `owner` (a component), or by the scene `sceneSerial` when it is null.
TaskHandle StartTask(Task task, const Object* owner, uint32_t sceneSerial);
/// Resumes the tasks whose wait is over: the end-of-frame waits when `endOfFrame`, else the others.
void ResumeTasks(bool endOfFrame);
void KillAllTasks();
void KillTasksOfScene(uint32_t serial);
void KillTasksOwnedBy(ObjectId owner);

}  // namespace engine_internal
