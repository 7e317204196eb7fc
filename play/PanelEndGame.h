#pragma once
// The panel shown after a lost run: revive through a rewarded video (live only when one is
// loaded), replay, or back to the main screen.
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "play/Panel.h"

class GoogleMobileAdManager;

class PanelEndGame : public Cloneable<PanelEndGame, Panel> {
public:
    Ref<MainGameController> gameController;
    Ref<GoogleMobileAdManager> adManager;
    Ref<Button> reviveBtn;
    Ref<Text> textStats;  ///< what the run gave: levels won and coins taken

    void Show(MainGameController* gameController) override;
    /// Asks the ad manager for a rewarded video.
    void OnReviveBtn();
    /// The reward was granted: to the revive state (whose entry hides this panel).
    void OnRewarded();
};
