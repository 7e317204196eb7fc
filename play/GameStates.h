#pragma once
// The states of a run in the play scene (the tutorial's, TutorState, is with the tutorial). The
// controller owns them; each answers the back key itself (GameState::Back).
#include "platform/core/Object.h"
#include "play/GameState.h"

class CameraManager;
class LevelController;
class PlayerMovement;
class UIManager;

/// First state of a play scene: the controller gathers its references, the generator writes any
/// missing level files of the world (and then changes to InitState), the sound manager starts.
class GenerateLevelState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    /// Removes the generator's working tile maps.
    void Exit() override;
    void UpdateLogic() override {}
    void UpdateInput() override {}
};

/// Loads the level to play and the next one; once they are in place sets up the tutorial, the
/// camera, the indicator queue and the panels, then waits for the first tap (or runs the
/// tutorial).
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

/// The runner stands on the start point; the first tap, wherever it lands, starts the run. Back
/// leaves for the main screen.
class WaitForStartState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    void Exit() override {}
    void UpdateLogic() override;
    void UpdateInput() override;
    void Back() override;

    Ref<PlayerMovement> playerMovement;
    Ref<CameraManager> cameraManager;
};

/// The run: a tap that is not over the UI performs the next move; the runner moves, the camera
/// follows, and (outside the protection after a revive) the level controller judges the runner.
/// Back pauses.
class GameRunningState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    void Exit() override {}
    void UpdateLogic() override;
    void UpdateInput() override;
    void Back() override;

    Ref<PlayerMovement> playerMovement;
    Ref<CameraManager> cameraManager;
    Ref<LevelController> levelController;
};

/// The runner has left the track: it falls, and the end panel comes up one second later. No input
/// is read; the panel's buttons decide what follows, and back leaves for the main screen.
class EndGameState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    /// Hides the end panel.
    void Exit() override;
    void UpdateLogic() override {}
    void UpdateInput() override {}
    void Back() override;

    Ref<UIManager> uIManager;
};

/// After a rewarded video: the runner waits on its last taken indicator; a tap anywhere sets it
/// running again with a second of protection. Back pauses (the end panel may still be fading out).
class ReviveState : public GameState {
public:
    using GameState::GameState;
    void Enter() override;
    void Exit() override {}
    void UpdateLogic() override;
    void UpdateInput() override;
    void Back() override;

    Ref<PlayerMovement> playerMovement;
    Ref<CameraManager> cameraManager;
};
