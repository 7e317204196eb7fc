/*
 * Forwards each frame's calls to whichever state is current; with none set, the updates do
 * nothing, and changing to null leaves the machine idle.
 */
#include "play/GameStateMachine.h"

void GameStateMachine::Init(GameState* state) {
    currentState = state;
    if (currentState) currentState->Enter();
}

void GameStateMachine::ChangeState(GameState* state) {
    if (currentState) currentState->Exit();
    currentState = state;
    if (currentState) currentState->Enter();
}

void GameStateMachine::UpdateLogic() {
    if (currentState) currentState->UpdateLogic();
}

void GameStateMachine::UpdateInput() {
    if (currentState) currentState->UpdateInput();
}
