/*
 * Runs one frame as a fixed sequence of steps over the shared State, and returns that state to a
 * fresh start in Reset. The scene, task and lifecycle steps work on the same State, so the order
 * of the calls decides what each step sees. Exceptions from the two hooks are logged through
 * Guard, and the frame goes on.
 */
#include "platform/core/Engine.h"

#include "platform/core/EngineState.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/input/Input.h"

namespace engine_internal {

// Never destroyed, so nothing depends on the order in which statics go at exit.
State& EngineState() {
    static State* s = new State;
    return *s;
}

}  // namespace engine_internal

using namespace engine_internal;

void Engine::LogException(const char* where, const char* what) {
    Log::Error(std::string("exception in ") + where + ": " + what);
}

namespace detail {
void LogListenerException(const char* what) { Engine::LogException("listener", what); }
double GameTime() { return Time::time(); }
double RealTime() { return Time::unscaledTime(); }
uint64_t FrameCount() { return Time::frameCount(); }
}  // namespace detail

void Engine::SetPhysicsHook(Hook h) { EngineState().physicsHook = std::move(h); }
void Engine::SetRenderHook(Hook h) { EngineState().renderHook = std::move(h); }

void Engine::Frame(double rawSeconds) {
    FrameTimes::BeginFrame();
    EnsureActiveScene();
    State& s = EngineState();
    Time::BeginFrame(rawSeconds);
    Guard("storage", [] { Storage::DeliverFinished(); });
    Input::BeginFrame();
    // An unset hook is skipped: calling an empty std::function throws, and Guard would log that on
    // every frame.
    if (s.physicsHook) Guard("physics", s.physicsHook);
    RunStarts();
    RunUpdates();
    ResumeTasks(false);
    Guard("tweens", [] { Tween::Advance(); });
    if (s.renderHook) Guard("render", s.renderHook);
    ResumeTasks(true);
    RunDestroys();
    LoadPendingScene();
    Log::FlushFile();  // the frame's lines, in one write
    FrameTimes::EndFrame();
}

void Engine::Reset() {
    State& s = EngineState();
    Guard("storage", [] { Storage::WaitForWrites(); });
    UnloadScene(s.active);
    UnloadScene(s.keepAlive);
    KillAllTasks();
    // The queues are emptied only after both scenes are unloaded, so whatever the unloading adds
    // to them is dropped too.
    s.pendingStart.clear();
    s.pendingDestroy.clear();
    s.pendingLoad = -1;
    s.building = nullptr;
    s.physicsHook = s.renderHook = nullptr;
    Tween::Reset();
    Time::Reset();
    Input::Reset();
    EnsureActiveScene();
}
