#pragma once
// Timed tasks: C++20 coroutines resumed by the engine between frames.
//
//   Task Blink(GameObject* o) {
//       co_await WaitForSeconds(0.5f);   // game time: stands still while the time scale is 0
//       o->SetActive(false);
//   }
//   component->StartTask(Blink(obj));
//
// Rules:
//  - Starting a task runs it at once, inside the caller, up to its first wait.
//  - A waiting task resumes at the earliest in the next frame's task phase (after Update), even
//    when its wait is already over; EndOfFrame resumes after rendering in the same frame.
//  - WaitUntil tests its condition once a frame, in the task phase.
//  - A task belongs to a component (ends when the component is destroyed or its object is
//    deactivated) or to a scene (ends with the scene). An exception inside a task is logged as one
//    line and ends that task only.
#include "platform/core/Compat.h"

#include <cstdint>
#include <exception>
#include <functional>

class Task {
public:
    enum class Wait : uint8_t { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Task };
    struct promise_type {
        Wait wait = Wait::None;
        double until = 0;           // time at which a seconds wait is over
        uint64_t suspendFrame = 0;  // frame in which the task suspended
        std::function<bool()> condition;
        uint32_t waitTask = 0;
        Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }
    /// Gives up the coroutine (the scheduler takes it).
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Task(Handle h) : h_(h) {}
    Handle h_;
};

/// A started task. Stopping an ended task does nothing.
struct TaskHandle {
    uint32_t id = 0;
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }
};

namespace detail {
double GameTime();
double RealTime();
uint64_t FrameCount();
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (scaled by the global time scale).
struct WaitForSeconds : detail::WaitBase {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    void await_suspend(Task::Handle h) const {
        auto& p = h.promise();
        p.wait = Task::Wait::GameSeconds;
        p.until = detail::GameTime() + seconds;
        p.suspendFrame = detail::FrameCount();
    }
};
/// Waits `seconds` of real time (the clamped frame times, not scaled).
struct WaitForSecondsRealtime : detail::WaitBase {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    void await_suspend(Task::Handle h) const {
        auto& p = h.promise();
        p.wait = Task::Wait::RealSeconds;
        p.until = detail::RealTime() + seconds;
        p.suspendFrame = detail::FrameCount();
    }
};
/// Resumes in the next frame's task phase.
struct NextFrame : detail::WaitBase {
    void await_suspend(Task::Handle h) const {
        h.promise().wait = Task::Wait::NextFrame;
        h.promise().suspendFrame = detail::FrameCount();
    }
};
/// Resumes after this frame has been rendered.
struct EndOfFrame : detail::WaitBase {
    void await_suspend(Task::Handle h) const {
        h.promise().wait = Task::Wait::EndOfFrame;
        h.promise().suspendFrame = detail::FrameCount();
    }
};
/// Resumes in the first task phase (from the next frame on) in which `condition` holds.
struct WaitUntil : detail::WaitBase {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Task::Handle h) {
        h.promise().wait = Task::Wait::Until;
        h.promise().condition = std::move(condition);
        h.promise().suspendFrame = detail::FrameCount();
    }
};
/// Resumes once another task has ended.
struct WaitForTask : detail::WaitBase {
    TaskHandle task;
    explicit WaitForTask(TaskHandle t) : task(t) {}
    bool await_ready() const noexcept { return !task.IsRunning(); }
    void await_suspend(Task::Handle h) const {
        h.promise().wait = Task::Wait::Task;
        h.promise().waitTask = task.id;
        h.promise().suspendFrame = detail::FrameCount();
    }
};
