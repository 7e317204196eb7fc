#include "play/PanelRunningGame.h"

#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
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
    SetCounter(textScore.Get(), std::to_string(udc ? udc->GetUserData().coins : 0));
    UpdateLevelText();
}

float PanelRunningGame::EstimatedWidth(const std::string& value, float size) {
    // Advances of the bold face, in ems: digits 0.70, the slash 0.37 (a little over, to be safe).
    float ems = 0;
    for (char c : value) ems += c == '/' ? 0.40f : 0.72f;
    return ems * size;
}

void PanelRunningGame::SetCounter(Text* text, const std::string& value) {
    if (!text) return;
    text->text = value;
    float room = COUNTER_FONT_SIZE;
    if (const RectTransform* box = text->gameObject()->GetComponent<RectTransform>()) {
        float width = EstimatedWidth(value, COUNTER_FONT_SIZE);
        if (width > box->sizeDelta.x) room = COUNTER_FONT_SIZE * box->sizeDelta.x / width;
    }
    text->fontSize = room;
}

void PanelRunningGame::OnScoreEvent() {
    UserDataController* udc = userDataController.Get();
    SetCounter(textScore.Get(), std::to_string(udc ? udc->GetUserData().coins : 0));
}

void PanelRunningGame::UpdateLevelText() {
    Text* t = textProgress.Get();
    if (!t || !currentLoadedData) return;
    int count = currentLoadedData->loadedWorldData ? currentLoadedData->loadedWorldData->levelCount : 0;
    SetCounter(t, Format("{0}/{1}", currentLoadedData->loadedLevel, count));
}

void PanelRunningGame::ShowLoadingTooltip() {
    MainGameController* gc = gameController.Get();
    if (LoadingTooltip* tip = tooltipLoading.Get()) tip->Show(gc ? gc->uIAnimation.Get() : nullptr);
}
