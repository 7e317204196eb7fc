#pragma once
// The frame loop (documented single instance). Its parts live beside it: scenes in
// SceneManager.cpp, the start, update and destroy lists in ObjectLifecycle.cpp, timed tasks in
// TaskScheduler.cpp.
//
// One frame, in this order:
//   1. time: Time::BeginFrame with the frame's raw duration; finished storage writes report
//   2. Input::BeginFrame makes the events fed since the last frame (by the backend's polling, or
//      by scripted input in the backend's before-frame hook) this frame's input
//   3. the physics hook (physics step and trigger callbacks)
//   4. Start of components that have not started and are active
//   5. Update of every active, enabled component, in scene order (kept-alive objects first)
//   6. tasks resume (game-time and real-time waits, next frame, conditions, other tasks)
//   7. tweens advance
//   8. the render hook
//   9. end-of-frame waits resume
//  10. deferred destroys take effect (OnDisable, OnDestroy, then removal)
//  11. a requested scene load takes place
// Every callback into game code is guarded: an exception is logged as one line and the frame goes
// on with the next step.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Component;
class GameObject;
class Scene;

class Engine {
public:
    /// Resets time, tasks, tweens and scenes (for tests and start-up).
    static void Reset();
    /// Runs one frame of `rawSeconds`.
    static void Frame(double rawSeconds);

    using Hook = std::function<void()>;
    static void SetPhysicsHook(Hook h);
    static void SetRenderHook(Hook h);

    /// Runs `f`, logging an exception as "exception in <where>: <message>".
    template <class F>
    static void Guard(const char* where, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogException(where, e.what());
        } catch (...) {
            LogException(where, "unknown exception");
        }
    }
    static void LogException(const char* where, const char* what);

    /// Finds the first active, enabled component of type T in the loaded scenes (kept-alive first).
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    static void ForEachRoot(const std::function<bool(GameObject*)>& visit);

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    static void RunStarts();
    static void RunUpdates();
    static void RunDestroys();
    static void TearDown(GameObject* g);
    static void TearDown(Component* c);
    static void UnloadScene(std::unique_ptr<Scene>& scene);
    static void LoadPendingScene();
};

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    ForEachRoot([&](GameObject* root) {
        if (auto* t = root->GetComponentInChildren<T>(includeInactive)) {
            found = t;
            return false;
        }
        return true;
    });
    return found;
}
