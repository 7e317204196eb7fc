#pragma once
// The play state while the tutorial runs: screen taps (not over the UI) run the shown step's
// action; once the first tap has started the runner it moves and is judged every frame. Back
// leaves for the main screen.
#include "platform/core/Object.h"
#include "play/GameState.h"

class CameraManager;
class InputManager;
class LevelController;
class PlayerMovement;
class TutorialManagement;

class TutorState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    void Exit() override {}
    void UpdateLogic() override;
    void UpdateInput() override;
    void Back() override;

    TutorialManagement* tutorialManagement = nullptr;  ///< owned by the controller
    Ref<PlayerMovement> playerMovement;
    Ref<CameraManager> cameraManager;
    Ref<LevelController> levelController;
    Ref<InputManager> inputManager;
    bool started = false;  ///< the first screen tap has happened (stays so for the scene)
};
