#include "play/PanelRunningGame.h"

#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "platform/core/Log.h"
#include "play/MainGameController.h"

void PanelRunningGame::Show(MainGameController* controller) {
    Panel::Show(controller);
    gameController = controller;
    levelController = controller ? controller->levelController : Ref<LevelController>();
    if (controller && controller->eventManager) {
        // Shown again (generator, then the wait state): listen once.
        controller->eventManager->scoredEvent.RemoveListener(this, &PanelRunningGame::OnScoreEvent);
        controller->eventManager->scoredEvent.AddListener(this, &PanelRunningGame::OnScoreEvent);
    }
    userDataController = UserDataController::Instance;
    UserDataController* udc = userDataController.Get();
    currentLoadedData = udc ? &udc->currentLoadedData : nullptr;
    if (Text* t = textScore.Get()) t->text = std::to_string(udc ? udc->GetUserData().coins : 0);
    UpdateLevelText();
}

void PanelRunningGame::OnScoreEvent() {
    UserDataController* udc = userDataController.Get();
    if (Text* t = textScore.Get()) t->text = std::to_string(udc ? udc->GetUserData().coins : 0);
}

void PanelRunningGame::UpdateLevelText() {
    Text* t = textProgress.Get();
    if (!t || !currentLoadedData) return;
    int count = currentLoadedData->loadedWorldData ? currentLoadedData->loadedWorldData->levelCount : 0;
    t->text = Format("{0}/{1}", currentLoadedData->loadedLevel, count);
}

void PanelRunningGame::ShowLoadingTooltip() {
    MainGameController* gc = gameController.Get();
    if (LoadingTooltip* tip = tooltipLoading.Get()) tip->Show(gc ? gc->uIAnimation.Get() : nullptr);
}
