/*
 * Routes the play scene's panel events and buttons: quit and replay go to the controller, the
 * world-complete event opens its panel, and the end panel follows a delay. Init must run first,
 * since the handlers reach the controller through the reference it stores.
 */
#include "play/UIManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "play/EventManager.h"
#include "play/MainGameController.h"

void UIManager::Init(MainGameController* controller) {
    uIAnimation = gameObject()->GetComponent<IUIAnimation>();
    gameController = controller;
    if (controller && controller->eventManager) {
        // A repeated Init would otherwise add a second listener and show the panel twice per
        // event.
        controller->eventManager->worldCompleteEvent.RemoveListener(this, &UIManager::OnWorldComplete);
        controller->eventManager->worldCompleteEvent.AddListener(this, &UIManager::OnWorldComplete);
    }
}

void UIManager::OnWorldComplete() {
    if (PanelWorldComplete* p = panelWorldComplete.Get()) p->Show(gameController.Get());
}

bool UIManager::Back() {
    // Pause is asked first, so with both panels up one press resumes and the next one quits.
    if (PanelPause* pause = panelPause.Get(); pause && pause->paused) {
        pause->Resume();
        return true;
    }
    if (PanelWorldComplete* done = panelWorldComplete.Get(); done && done->gameObject()->activeSelf()) {
        ButtonQuit();
        return true;
    }
    return false;
}

// Through the scene's navigation, so Replay and Home tapped together load one scene, not two.
void UIManager::ButtonQuit() {
    if (MainGameController* gc = gameController.Get()) gc->LoadMainScreen();
}

void UIManager::ButtonReplay() {
    if (MainGameController* gc = gameController.Get()) gc->ReloadScene();
}

void UIManager::ShowEndGameUI(float delay) {
    Ref<UIManager> self(this);
    StartTask(DelayShowUI(delay, [self] {
        // The manager may be destroyed during the wait, so the reference is checked again before
        // its panels are used.
        UIManager* ui = self.Get();
        if (!ui) return;
        if (PanelEndGame* p = ui->panelEndGame.Get()) p->Show(ui->gameController.Get());
    }));
}

Task UIManager::DelayShowUI(float delay, std::function<void()> action) {
    // Counts game time, so the delay stands still while the time scale is 0.
    co_await WaitForSeconds(delay);
    if (action) action();
}
