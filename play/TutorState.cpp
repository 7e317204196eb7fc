/*
 * Runs the level while the tutorial's steps are shown. Enter collects the managers the other
 * methods use, then shows the running panel and the current step. Taps go to that step's action,
 * and each frame the runner moves and the level's collider check decides when the next step is
 * due.
 */
#include "play/TutorState.h"

#include "levels/LevelController.h"
#include "platform/input/Input.h"
#include "play/InputManager.h"
#include "play/MainGameController.h"
#include "play/TutorialManagement.h"
#include "play/UIManager.h"
#include "runner/CameraManager.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"

void TutorState::Enter() {
    MainGameController* gc = gameController;
    tutorialManagement = gc->tutorialManagement.get();
    if (PlayerManager* pm = gc->playerManager.Get()) playerMovement = pm->movement;
    cameraManager = gc->cameraManager;
    levelController = gc->levelController;
    inputManager = gc->inputManager;
    if (UIManager* ui = gc->uIManager.Get())
        if (PanelRunningGame* p = ui->panelRunningGame.Get()) p->Show(gc);
    if (tutorialManagement) tutorialManagement->ShowNextTutor();
}

void TutorState::UpdateInput() {
    if (!Input::GetTapDown()) return;
    Vec2 at = Input::TapDownPosition();
    if (InputManager* in = inputManager.Get())
        if (in->IsPointOverUI(Vec3{at.x, at.y, 0})) return;
    // Set even when DoTutorAction then ignores the tap because taps are blocked.
    started = true;
    if (tutorialManagement) tutorialManagement->DoTutorAction();
}

void TutorState::Back() { gameController->LoadMainScreen(); }

void TutorState::UpdateLogic() {
    if (CameraManager* cam = cameraManager.Get()) cam->FollowChar();
    // Until the first tap only the camera is updated.
    if (!started) return;
    if (PlayerMovement* pm = playerMovement.Get()) pm->Movement();
    LevelController* lc = levelController.Get();
    if (lc && lc->CheckColliderForCurrentLevel() && tutorialManagement) {
        // ShowNextTutor shows the front of the list, so the finished step must be dropped first or
        // its message would come up again.
        tutorialManagement->RemoveTutor();
        tutorialManagement->ShowNextTutor();
    }
}
