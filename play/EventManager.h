#pragma once
// The play scene's game-wide events. Created by MainGameController::Init and owned by it, so a
// new play scene starts with empty events.
#include <functional>

#include "platform/core/Event.h"
#include "play/LoadSceneEvent.h"
#include "runner/RunContext.h"

class EventManager : public RunEvents {
public:
    Event<> worldCompleteEvent;  ///< the world's last level was won and saved
    LoadSceneEvent loadSceneEvent;

    /// Adds obj->fn to `event` (owned by obj: dropped when obj is destroyed).
    template <class T>
    void AddListener(Event<>& event, T* obj, void (T::*fn)()) {
        event.AddListener(obj, fn);
    }
    /// Adds a callable owned by `owner`.
    void AddListener(Event<>& event, const Object* owner, std::function<void()> action) {
        event.AddListener(owner, std::move(action));
    }
};
