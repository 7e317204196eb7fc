#pragma once
// What the runner and its coins are handed by the scene they run in: the events they raise and
// the scene's move queue, camera, coin theme and scene reload. The events belong to `owner` (the play scene's
// root controller): once it is gone nothing is raised on them.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class ActionsController;
class CameraManager;
class CoinTheme;

/// The events of a run. The play scene's event set extends them with its own.
struct RunEvents {
    Event<> scoredEvent;   ///< a coin touched by the runner
    Event<> jumpEvent;     ///< the runner jumps
    Event<> swingEvent;    ///< the runner changes heading
    Event<> startedEvent;  ///< the runner sets off (the start tap, or the tap after a revive)
};

struct RunContext {
    Ref<Component> owner;
    RunEvents* events = nullptr;
    Ref<ActionsController> actions;
    Ref<CameraManager> camera;
    Ref<CoinTheme> coinTheme;
    std::function<void()> reloadScene;  ///< loads the scene again through its navigation

    /// The events while their owner lives, else nullptr.
    RunEvents* Events() const { return owner ? events : nullptr; }
};
