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
    Ref<Text> textStats;  ///< what the run gave: levels won and the coins taken in it (not the total)

    void Show(MainGameController* gameController) override;
    /// Asks the ad manager for a rewarded video.
    void OnReviveBtn();
    /// Shrinks the stats line's type when it would not fit its box on one line.
    void FitOneLine(Text* t);
    float statsFontSize = 0;  ///< the stats line's size as built (0 until the first Show)

    /// The reward was granted: to the revive state (whose entry hides this panel).
    void OnRewarded();
};
