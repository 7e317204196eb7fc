#include "play/TutorialManagement.h"

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "play/GameStateMachine.h"
#include "play/MainGameController.h"
#include "play/PanelRunningGame.h"
#include "play/UIManager.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"

TutorialManagement::TutorialManagement(MainGameController* controller) : gameController(controller) {
    canTapNextTutor = true;
    userDataController = UserDataController::Instance;
    if (PlayerManager* pm = controller->playerManager.Get()) playerMovement = pm->movement;
    if (UIManager* ui = controller->uIManager.Get())
        if (PanelRunningGame* panel = ui->panelRunningGame.Get()) tooltip = panel->tooltip;
    tutorList.emplace_back("Tap screen to start", [this] { StartAction(); });
    tutorList.emplace_back("Character will do next move base on move indicator when tap screen", nullptr);
    tutorList.emplace_back("When character match indicator position tap screen to make best move",
                           [this] { MoveAction(); });
    tutorList.emplace_back("Excellent, enjoy", nullptr);
}

void TutorialManagement::ShowNextTutor() {
    Log::Info("show next tutor");
    if (tutorList.empty()) return;
    Tooltip* tip = tooltip.Get();
    MainGameController* gc = gameController.Get();
    if (tip) {
        tip->Init(tutorList.front());
        tip->Show(gc ? gc->uIAnimation.Get() : nullptr);
    }
    Time::SetTimeScale(0);
}

void TutorialManagement::RemoveTutor() {
    if (!tutorList.empty()) tutorList.erase(tutorList.begin());
}

void TutorialManagement::DoTutorAction() {
    if (!canTapNextTutor) return;
    if (tutorList.empty()) return;
    Log::Info("DoTutorAction");
    // The action may change the list (never in the shipped steps): run a copy.
    TutorPart step = tutorList.front();
    step.Action();
}

bool TutorialManagement::GetTutorStatus() const {
    UserDataController* udc = userDataController.Get();
    return udc && udc->GetUserData().completeTutor;
}

void TutorialManagement::SetUserCompleteTutor() {
    // Saved by the storage writer: the tap that ends the tutorial does not wait for the disk.
    if (UserDataController* udc = userDataController.Get()) {
        udc->userData.completeTutor = true;
        SaveLoadController::LocalSaveJsonAsync(udc->userData);
    }
}

void TutorialManagement::StartAction() {
    canTapNextTutor = false;
    if (PlayerMovement* pm = playerMovement.Get()) pm->StartMove();
    if (Tooltip* tip = tooltip.Get()) tip->AddOnClickListener([this] { OnResume(); });
    StartAdvance();
}

void TutorialManagement::MoveAction() {
    if (PlayerMovement* pm = playerMovement.Get()) pm->PerformAction();
    if (Tooltip* tip = tooltip.Get()) tip->AddOnClickListener([this] { OnFinish(); });
}

void TutorialManagement::OnResume() {
    if (advancePending_) {
        // The start tap came before the first message was accepted, and that accept is this
        // click: the advance under way shows the second message, whose accept resumes as usual.
        if (Tooltip* tip = tooltip.Get()) tip->AddOnClickListener([this] { OnResume(); });
        return;
    }
    StartAdvance();
    canTapNextTutor = true;
}

void TutorialManagement::OnFinish() {
    if (MainGameController* gc = gameController.Get()) gc->gameStateMachine->ChangeState(gc->runningState.get());
    SetUserCompleteTutor();
}

void TutorialManagement::StartAdvance() {
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) return;
    advancePending_ = true;
    scene->StartTask(Advance(gameController));
}

Task TutorialManagement::Advance(Ref<MainGameController> controller) {
    co_await WaitForSeconds(1.0);
    // The tutorial belongs to the controller: when the controller has gone, so has it.
    MainGameController* gc = controller.Get();
    if (!gc || !gc->tutorialManagement) co_return;
    gc->tutorialManagement->advancePending_ = false;
    gc->tutorialManagement->RemoveTutor();
    gc->tutorialManagement->ShowNextTutor();
}
