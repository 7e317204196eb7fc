#pragma once
// One phase of a run in the play scene. The controller hands each frame to the current state,
// first UpdateInput, then UpdateLogic. States are plain objects owned by MainGameController; the
// two back pointers below borrow their owners, which outlive them.
class GameStateMachine;
class MainGameController;

class GameState {
public:
    GameState(MainGameController* gameController, GameStateMachine* stateMachine)
        : stateMachine(stateMachine), gameController(gameController) {}
    virtual ~GameState() = default;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void UpdateLogic() = 0;
    virtual void UpdateInput() = 0;

    GameStateMachine* stateMachine;
    MainGameController* gameController;
};
