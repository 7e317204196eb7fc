#pragma once
// Owner of the play scene's two panels and of the end of a run.
#include <functional>

#include "platform/core/Task.h"
#include "play/IUIAnimation.h"
#include "play/IUIManager.h"
#include "play/PanelEndGame.h"
#include "play/PanelPause.h"
#include "play/PanelRunningGame.h"
#include "play/PanelWorldComplete.h"

class UIManager : public Cloneable<UIManager, IUIManager> {
public:
    Ref<IUIAnimation> uIAnimation;
    Ref<MainGameController> gameController;
    Ref<PanelEndGame> panelEndGame;
    Ref<PanelRunningGame> panelRunningGame;
    Ref<PanelPause> panelPause;
    Ref<PanelWorldComplete> panelWorldComplete;

    /// Takes the IUIAnimation on the same object and keeps the controller.
    void Init(MainGameController* gameController);
    /// Loads "MainScreen".
    void ButtonQuit() override;
    /// Loads the active scene again.
    void ButtonReplay() override;
    /// Shows the end panel after `delay` seconds of game time.
    void ShowEndGameUI(float delay) override;
    Task DelayShowUI(float delay, std::function<void()> action);

    /// The back key, when a panel over the run takes it: paused, it resumes; on the world's
    /// celebration it goes to the main screen. False when no panel takes it (the state does).
    bool Back();
    void OnWorldComplete();
};
