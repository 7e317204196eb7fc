/*
 * Shows the result of a run and offers a revive for a rewarded video. Show fills in the stats and,
 * if a video is loaded, enables the button and listens for the reward. A click then requests the
 * video, and the reward event moves the machine to the revive state.
 */
#include "play/PanelEndGame.h"

#include "ads/GoogleMobileAdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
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
        // The coins are this run's, not the counter's total: the label says so.
        t->text = Format("Levels won  {0}    Coins this run  {1}", levels, coins);
        FitOneLine(t);
    }
    if (Button* b = reviveBtn.Get()) {
        // Removing first keeps a single listener when the panel is shown again.
        b->onClick.RemoveListener(this, &PanelEndGame::OnReviveBtn);
        b->onClick.AddListener(this, &PanelEndGame::OnReviveBtn);
    }
    gameController = controller;
    adManager = controller ? controller->adManager : Ref<GoogleMobileAdManager>();
    GoogleMobileAdManager* ads = adManager.Get();
    if (ads && ads->IsRewardVideoLoaded()) {
        if (Button* b = reviveBtn.Get()) {
            b->gameObject()->SetActive(true);
            // Set again on each offer because OnRewarded turns it off.
            b->interactable = true;
        }
        ads->eventRewarded.RemoveListener(this, &PanelEndGame::OnRewarded);
        ads->eventRewarded.AddListener(this, &PanelEndGame::OnRewarded);
    }
}

void PanelEndGame::FitOneLine(Text* t) {
    // Remembers the original size once, so that repeated shrinking does not build up.
    if (!statsFontSize) statsFontSize = t->fontSize;
    const RectTransform* box = t->gameObject()->GetComponent<RectTransform>();
    // Advances of the bold face in ems, a little over: spaces 0.35, digits 0.72, letters 0.66.
    float ems = 0;
    for (char c : t->text) ems += c == ' ' ? 0.35f : (c >= '0' && c <= '9') ? 0.72f : 0.66f;
    float width = ems * statsFontSize;
    t->wrap = false;
    // Scales in proportion to the box: size 40 with an estimated width of 400 in a box 300 wide
    // becomes 30.
    t->fontSize = box && width > box->sizeDelta.x ? statsFontSize * box->sizeDelta.x / width : statsFontSize;
}

void PanelEndGame::OnReviveBtn() {
    if (GoogleMobileAdManager* ads = adManager.Get()) ads->ShowRewardBasedVideoAd();
}

void PanelEndGame::OnRewarded() {
    if (Button* b = reviveBtn.Get()) b->interactable = false;
    if (MainGameController* gc = gameController.Get())
        if (gc->gameStateMachine) gc->gameStateMachine->ChangeState(gc->reviveState.get());
    // Also closes the panel when the controller or its machine is gone and no state change took
    // place.
    Hide();
}
