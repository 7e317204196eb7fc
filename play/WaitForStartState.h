#pragma once
// The runner stands on the start point; the first tap, wherever it lands, starts the run.
#include "platform/core/Object.h"
#include "play/GameState.h"

class CameraManager;
class PlayerMovement;

class WaitForStartState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    void Exit() override {}
    void UpdateLogic() override;
    void UpdateInput() override;

    Ref<PlayerMovement> playerMovement;
    Ref<CameraManager> cameraManager;
};
