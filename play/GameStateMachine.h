#pragma once
// The play scene's state machine. ChangeState makes the new state current before calling its
// Enter, so an Enter may change state again; that inner chain completes inside the outer call
// and the outer Enter then carries on. Nothing checks that the new state differs from the old.
#include <memory>

#include "play/GameState.h"

class GameStateMachine {
public:
    /// Makes `state` current and enters it (no Exit is called).
    void Init(GameState* state);
    /// Exit on the current state, `state` becomes current, then its Enter.
    void ChangeState(GameState* state);
    void ChangeState(const std::unique_ptr<GameState>& state) { ChangeState(state.get()); }
    void UpdateLogic();
    void UpdateInput();

    GameState* currentState = nullptr;  ///< borrowed from the controller
};
