#include "platform/core/TaskScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineState.h"
#include "platform/core/Time.h"

namespace engine_internal {

namespace {
TaskEntry* FindTask(uint32_t id) {
    for (auto& e : EngineState().tasks)
        if (e->id == id && !e->done) return e.get();
    return nullptr;
}
bool IsRunningNow(uint32_t id) {
    for (uint32_t r : EngineState().runningStack)
        if (r == id) return true;
    return false;
}
void Finish(TaskEntry& e) {
    e.done = true;
    // A coroutine cannot be destroyed while it runs: the resume that runs it does that on return.
    if (e.handle && !IsRunningNow(e.id)) {
        auto h = e.handle;
        e.handle = {};
        h.destroy();
    }
}
}  // namespace

void ResumeTask(TaskEntry& e) {
    EngineState().runningStack.push_back(e.id);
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
    EngineState().runningStack.pop_back();
    if (ended || e.done) Finish(e);
}

TaskHandle StartTask(Task task, const Object* owner, uint32_t sceneSerial) {
    State& s = EngineState();
    auto e = std::make_unique<TaskEntry>();
    e->handle = task.Release();
    if (!e->handle) return {};
    e->id = s.nextTaskId++;
    if (s.nextTaskId == 0) s.nextTaskId = 1;
    e->owner = Ref<Object>(owner);
    e->hasOwner = owner != nullptr;
    e->sceneSerial = sceneSerial;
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
        case W::GameSeconds: return Time::time() >= p.until - 1e-9;
        case W::RealSeconds: return Time::unscaledTime() >= p.until - 1e-9;
        case W::Until: {
            bool ok = false;
            Engine::Guard("WaitUntil", [&] { ok = !p.condition || p.condition(); });
            return ok;
        }
        case W::Task: return !TaskHandle{p.waitTask}.IsRunning();
        default: return true;
    }
}
}  // namespace

void ResumeTasks(bool endOfFrame) {
    State& s = EngineState();
    // Tasks started during this pass are not resumed in it (they already ran up to their wait).
    size_t n = s.tasks.size();
    for (size_t i = 0; i < n; ++i) {
        TaskEntry& e = *s.tasks[i];
        if (e.done) continue;
        if (e.hasOwner) {
            Object* o = e.owner.Get();
            auto* c = dynamic_cast<Component*>(o);
            if (!o || (c && !c->isActiveAndEnabled())) {
                Finish(e);
                continue;
            }
        }
        Task::promise_type& p = e.handle.promise();
        if (!Ready(p, endOfFrame)) continue;
        p.wait = Task::Wait::None;
        p.condition = nullptr;
        ResumeTask(e);
    }
    if (s.runningStack.empty())
        std::erase_if(s.tasks, [](const std::unique_ptr<TaskEntry>& e) { return e->done && !e->handle; });
}

void KillTasksOfScene(uint32_t serial) {
    for (auto& e : EngineState().tasks)
        if (!e->done && !e->hasOwner && e->sceneSerial == serial) Finish(*e);
}

void KillTasksOwnedBy(ObjectId owner) {
    for (auto& e : EngineState().tasks)
        if (!e->done && e->hasOwner && e->owner.Id() == owner) Finish(*e);
}

void KillAllTasks() {
    for (auto& e : EngineState().tasks) Finish(*e);
    EngineState().tasks.clear();
}

}  // namespace engine_internal

bool TaskHandle::IsRunning() const { return id != 0 && engine_internal::FindTask(id) != nullptr; }

void TaskHandle::Stop() const {
    if (auto* e = engine_internal::FindTask(id)) engine_internal::Finish(*e);
}
