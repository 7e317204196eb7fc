#include "play/PanelEndGame.h"

#include "ads/GoogleMobileAdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "play/GameStateMachine.h"
#include "play/MainGameController.h"
#include "play/UIManager.h"

void PanelEndGame::Show(MainGameController* controller) {
    Panel::Show(controller);
    if (Text* t = textStats.Get()) {
        int levels = 0, coins = 0;
        if (controller)
            if (UIManager* ui = controller->uIManager.Get())
                if (PanelRunningGame* run = ui->panelRunningGame.Get()) {
                    levels = run->LevelsWonInRun();
                    coins = run->runCoins;
                }
        t->text = Format("Levels won  {0}      Coins  {1}", levels, coins);
    }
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
