// The states of a run (the tutorial's is with the tutorial).
#include "play/GameStates.h"

#include "audio/SoundManager.h"
#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/Level.h"
#include "levels/LevelController.h"
#include "levels/LevelGeneratorReborn.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "play/GameStateMachine.h"
#include "play/InputManager.h"
#include "play/MainGameController.h"
#include "play/PanelPause.h"
#include "play/TutorialManagement.h"
#include "play/UIManager.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/CameraManager.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"

namespace {
PlayerMovement* MovementOf(MainGameController* gc) {
    PlayerManager* pm = gc->playerManager.Get();
    return pm ? pm->movement.Get() : nullptr;
}
}  // namespace

// --- GenerateLevelState ---

void GenerateLevelState::Enter() {
    gameController->Init();
    if (LevelGeneratorReborn* gen = gameController->levelGeneratorReborn.Get()) gen->Init(gameController);
    if (SoundManager* sm = gameController->soundManager.Get())
        sm->Init(gameController, gameController->SoundCuesOfScene());
}

void GenerateLevelState::Exit() {}

// --- InitState ---

void InitState::Enter() {
    LevelController* lc = gameController->levelController.Get();
    if (!lc) return;
    lc->Init([this] { OnLevelReady(); });
}

void InitState::OnLevelReady() {
    MainGameController* gc = gameController;
    gc->tutorialManagement = std::make_unique<TutorialManagement>(gc);
    if (CameraManager* cam = gc->cameraManager.Get()) cam->Init();
    if (ActionsController* ac = gc->actionsController.Get()) ac->Init();
    if (UIManager* ui = gc->uIManager.Get()) ui->Init(gc);
    if (gc->tutorialManagement->GetTutorStatus())
        stateMachine->ChangeState(gc->waitForStarState.get());
    else
        stateMachine->ChangeState(gc->tutorState.get());
}

// --- WaitForStartState ---

void WaitForStartState::Enter() {
    playerMovement = MovementOf(gameController);
    cameraManager = gameController->cameraManager;
    if (UIManager* ui = gameController->uIManager.Get())
        if (PanelRunningGame* p = ui->panelRunningGame.Get()) p->Show(gameController);
}

void WaitForStartState::UpdateInput() {
    // The start tap counts wherever it lands, on the panel's texts too.
    if (!Input::GetTapDown()) return;
    if (PlayerMovement* pm = playerMovement.Get()) pm->StartMove();
    stateMachine->ChangeState(gameController->runningState.get());
}

void WaitForStartState::Back() { gameController->LoadMainScreen(); }

void WaitForStartState::UpdateLogic() {
    if (CameraManager* cam = cameraManager.Get()) cam->FollowChar();
}

// --- GameRunningState ---

void GameRunningState::Enter() {
    playerMovement = MovementOf(gameController);
    cameraManager = gameController->cameraManager;
    levelController = gameController->levelController;
    if (LevelController* lc = levelController.Get())
        if (GameObject* map = lc->currentTilemap.Get())
            if (Level* level = map->GetComponent<Level>()) level->HideTextAnimation(0.5f);
}

void GameRunningState::UpdateInput() {
    if (!Input::GetTapDown()) return;
    InputManager* in = gameController->inputManager.Get();
    Vec2 at = Input::TapDownPosition();
    if (in && in->IsPointOverUI(Vec3{at.x, at.y, 0})) return;
    if (PlayerMovement* pm = playerMovement.Get()) pm->PerformAction();
}

void GameRunningState::Back() { gameController->Pause(); }

void GameRunningState::UpdateLogic() {
    PlayerMovement* pm = playerMovement.Get();
    if (pm) pm->Movement();
    if (CameraManager* cam = cameraManager.Get()) cam->FollowChar();
    if (pm && pm->protectTime > 0) return;
    if (LevelController* lc = levelController.Get()) lc->CheckColliderForCurrentLevel();
}

// --- EndGameState ---

void EndGameState::Enter() {
    if (PlayerMovement* pm = MovementOf(gameController)) pm->OnGameOver();
    uIManager = gameController->uIManager;
    if (UIManager* ui = uIManager.Get()) ui->ShowEndGameUI(1.0f);
    // The coins picked up in this run are kept: the record is saved now, not only at the next
    // won level. It goes to the storage writer; a failed write is logged (in a later frame) and
    // the end panel comes all the same.
    if (UserDataController* udc = UserDataController::Instance)
        SaveLoadController::LocalSaveJsonAsync(udc->GetUserData());
}

void EndGameState::Back() { gameController->LoadMainScreen(); }

void EndGameState::Exit() {
    if (UIManager* ui = uIManager.Get())
        if (PanelEndGame* p = ui->panelEndGame.Get()) p->Hide();
}

// --- ReviveState ---

void ReviveState::Enter() {
    Log::Info("enter revive state");
    playerMovement = MovementOf(gameController);
    cameraManager = gameController->cameraManager;
    PlayerMovement* pm = playerMovement.Get();
    if (!pm) return;
    // Lost before the level's first move: no taken indicator is left to stand on, so the runner
    // goes back to the level's start point (a paid revive is worth more than the free replay).
    LevelController* lc = gameController->levelController.Get();
    GameObject* start = lc ? lc->spawnPos.Get() : nullptr;
    if (!pm->lastAction && start) {
        Actions* heading = start->GetComponent<Actions>();
        pm->ReviveAtStart(start->Position(), heading ? heading->angle : pm->lastAngle);
    } else {
        pm->Revive();
    }
}

void ReviveState::UpdateInput() {
    // While paused the revive waits; the tap that resumes is the pause's.
    if (!Input::GetTapDown()) return;
    if (UIManager* ui = gameController->uIManager.Get())
        if (PanelPause* pause = ui->panelPause.Get(); pause && pause->paused) return;
    if (PlayerMovement* pm = playerMovement.Get()) pm->StartMoveRevive();
    stateMachine->ChangeState(gameController->runningState.get());
}

void ReviveState::Back() { gameController->Pause(); }

void ReviveState::UpdateLogic() {
    if (CameraManager* cam = cameraManager.Get()) cam->FollowChar();
}
