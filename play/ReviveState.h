#pragma once
// After a rewarded video: the runner waits on its last taken indicator; a tap anywhere sets it
// running again with a second of protection.
#include "platform/core/Object.h"
#include "play/GameState.h"

class CameraManager;
class PlayerMovement;

class ReviveState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    void Exit() override {}
    void UpdateLogic() override;
    void UpdateInput() override;

    Ref<PlayerMovement> playerMovement;
    Ref<CameraManager> cameraManager;
};
