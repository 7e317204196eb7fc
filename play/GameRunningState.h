#pragma once
// The run: a tap that is not over the UI performs the next move; the runner moves, the camera
// follows, and (outside the protection after a revive) the level controller judges the runner.
#include "platform/core/Object.h"
#include "play/GameState.h"

class CameraManager;
class LevelController;
class PlayerMovement;

class GameRunningState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    void Exit() override {}
    void UpdateLogic() override;
    void UpdateInput() override;

    Ref<PlayerMovement> playerMovement;
    Ref<CameraManager> cameraManager;
    Ref<LevelController> levelController;
};
