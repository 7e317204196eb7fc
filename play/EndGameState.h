#pragma once
// The runner has left the track: it falls, and the end panel comes up one second later. No input
// is read; the panel's buttons decide what follows.
#include "platform/core/Object.h"
#include "play/GameState.h"

class UIManager;

class EndGameState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    /// Hides the end panel.
    void Exit() override;
    void UpdateLogic() override {}
    void UpdateInput() override {}

    Ref<UIManager> uIManager;
};
