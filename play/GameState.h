#pragma once
// One phase of a run in the play scene. The controller hands each frame to the current state,
// first its input, then UpdateLogic. The input of a frame with the back key is the back key's
// alone: the controller calls Back (unless a panel over the run takes the key) and no
// UpdateInput, so a tap in that frame is never a move. States are plain objects owned by MainGameController; the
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
    /// What the back key does in this state; nothing unless the state says otherwise.
    virtual void Back() {}

    GameStateMachine* stateMachine;
    MainGameController* gameController;
};
