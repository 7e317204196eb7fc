#pragma once
// Loads the level to play and the next one; once they are in place sets up the tutorial, the
// camera, input, the indicator queue and the panels, then waits for the first tap (or runs the
// tutorial).
#include "play/GameState.h"

class InitState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    void Exit() override {}
    void UpdateLogic() override {}
    void UpdateInput() override {}

private:
    void OnLevelReady();
};
