#include "play/UIManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "play/EventManager.h"
#include "play/GameStateMachine.h"
#include "play/MainGameController.h"
#include "play/SceneNames.h"
#include "play/SceneNavigation.h"

void UIManager::Init(MainGameController* controller) {
    uIAnimation = gameObject()->GetComponent<IUIAnimation>();
    gameController = controller;
    if (controller && controller->eventManager) {
        controller->eventManager->worldCompleteEvent.RemoveListener(this, &UIManager::OnWorldComplete);
        controller->eventManager->worldCompleteEvent.AddListener(this, &UIManager::OnWorldComplete);
    }
}

void UIManager::OnWorldComplete() {
    if (PanelWorldComplete* p = panelWorldComplete.Get()) p->Show(gameController.Get());
}

void UIManager::Update() {
    if (!Input::GetBackDown()) return;
    MainGameController* gc = gameController.Get();
    if (!gc || !gc->gameStateMachine) return;
    GameState* state = gc->gameStateMachine->currentState;
    PanelPause* pause = panelPause.Get();
    if (pause && pause->paused) {
        pause->Resume();
        return;
    }
    PanelEndGame* end = panelEndGame.Get();
    PanelWorldComplete* done = panelWorldComplete.Get();
    if (done && done->gameObject()->activeSelf()) {
        ButtonQuit();
        return;
    }
    // A run, or a revive waiting for its tap (the end panel may still be fading out): the pause
    // keeps it, and Resume goes back to it.
    if (state == gc->runningState.get() || state == gc->reviveState.get()) {
        if (pause) pause->Pause(gc);
        return;
    }
    // After a lost run, and before the first tap (the tutorial's included): back leaves.
    if ((end && end->gameObject()->activeSelf()) || state == gc->endGameState.get() ||
        state == gc->waitForStarState.get() || state == gc->tutorState.get())
        ButtonQuit();
}

// Through the scene's navigation, so Replay and Home tapped together load one scene, not two.
void UIManager::ButtonQuit() {
    if (MainGameController* gc = gameController.Get(); gc && gc->sceneNavigation)
        gc->sceneNavigation->LoadScene(scenes::MAIN_SCREEN);
    else
        SceneManager::LoadScene(scenes::MAIN_SCREEN);
}

void UIManager::ButtonReplay() {
    if (MainGameController* gc = gameController.Get(); gc && gc->sceneNavigation)
        gc->sceneNavigation->ReloadScene();
    else
        SceneManager::ReloadActiveScene();
}

void UIManager::ShowEndGameUI(float delay) {
    Ref<UIManager> self(this);
    StartTask(DelayShowUI(delay, [self] {
        UIManager* ui = self.Get();
        if (!ui) return;
        if (PanelEndGame* p = ui->panelEndGame.Get()) p->Show(ui->gameController.Get());
    }));
}

Task UIManager::DelayShowUI(float delay, std::function<void()> action) {
    co_await WaitForSeconds(delay);
    if (action) action();
}
