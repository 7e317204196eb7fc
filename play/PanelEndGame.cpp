#include "play/PanelEndGame.h"

#include "ads/GoogleMobileAdManager.h"
#include "play/MainGameController.h"

void PanelEndGame::Show(MainGameController* controller) {
    Panel::Show(controller);
    if (Button* b = reviveBtn.Get()) {
        b->onClick.RemoveListener(this, &PanelEndGame::OnReviveBtn);
        b->onClick.AddListener(this, &PanelEndGame::OnReviveBtn);
    }
    gameController = controller;
    adManager = controller ? controller->adManager : Ref<GoogleMobileAdManager>();
    GoogleMobileAdManager* ads = adManager.Get();
    if (ads && ads->IsRewardVideoLoaded()) {
        if (Button* b = reviveBtn.Get()) {
            b->gameObject()->SetActive(true);
            b->interactable = true;
        }
        ads->eventRewarded.RemoveListener(this, &PanelEndGame::OnRewarded);
        ads->eventRewarded.AddListener(this, &PanelEndGame::OnRewarded);
    }
}

void PanelEndGame::OnReviveBtn() {
    if (GoogleMobileAdManager* ads = adManager.Get()) ads->ShowRewardBasedVideoAd();
}

void PanelEndGame::OnRewarded() {
    if (Button* b = reviveBtn.Get()) b->interactable = false;
    if (MainGameController* gc = gameController.Get())
        if (gc->gameStateMachine) gc->gameStateMachine->ChangeState(gc->reviveState.get());
    Hide();
}
