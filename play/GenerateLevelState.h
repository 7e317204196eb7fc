#pragma once
// First state of a play scene: the controller gathers its references, the generator writes any
// missing level files of the world (and then changes to InitState), the sound manager starts.
#include "play/GameState.h"

class GenerateLevelState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    /// Removes the generator's working tile maps.
    void Exit() override;
    void UpdateLogic() override {}
    void UpdateInput() override {}
};
