#pragma once
// The panel shown while the level is played: coin count, level progress, and the tutorial and
// level-generation tooltips.
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/LoadingTooltip.h"
#include "play/Panel.h"
#include "play/Tooltip.h"

class LevelController;
class LoadedData;
class UserDataController;

class PanelRunningGame : public Cloneable<PanelRunningGame, Panel> {
public:
    static constexpr float COUNTER_FONT_SIZE = 54;

    Ref<Tooltip> tooltip;                ///< the tutorial's tooltip
    Ref<LoadingTooltip> tooltipLoading;  ///< the level generation tooltip
    /// Pauses a run (shown while one goes on or a revive waits: a phone's browser has no back key
    /// the page can keep).
    Ref<Button> buttonPause;
    Ref<Text> textScore;
    Ref<Image> coinIcon;  ///< the counter's icon: the look of the coins being collected
    Ref<Text> textProgress;
    Ref<MainGameController> gameController;
    Ref<UserDataController> userDataController;
    Ref<LevelController> levelController;
    /// The world and level being played (the player data owner's, which outlives this panel).
    LoadedData* currentLoadedData = nullptr;

    /// The prompt while the runner waits for a tap: "Tap to start" before a returning player's
    /// first tap, "Tap to continue" after a revive (hidden while the pause is up).
    Ref<GameObject> tapToStart;
    static constexpr const char* START_PROMPT = "Tap to start";
    static constexpr const char* REVIVE_PROMPT = "Tap to continue";
    /// "Level N", shown for a moment after each won level.
    Ref<GameObject> levelBanner;
    Ref<Text> levelBannerText;
    /// A flash in the world at the end of a won level.
    Ref<GameObject> winBurst;

    int runCoins = 0;        ///< coins taken since the play scene opened
    int runStartLevel = -1;  ///< the level the play scene opened at (-1 before the first Show)

    static constexpr float BUMP_SECONDS = 0.22f;
    static constexpr float BANNER_SECONDS = 1.1f;
    static constexpr float BURST_SECONDS = 0.6f;

    /// Fades in, listens to the scored event, shows the coins and the progress.
    void Show(MainGameController* gameController) override;
    /// The bumps, the banner, the burst and the tap prompt: a few frames each, no allocation.
    void Update() override;
    /// Levels won since the play scene opened.
    int LevelsWonInRun() const;
    void OnScoreEvent();
    /// The counter's icon takes the picture of the coin collected last, or before the first
    /// one the picture the coins of this scene were laid with.
    void UpdateCoinIcon();
    /// The pause button: the same pause as the back key's.
    void ButtonPause();
    /// "{0}/{1}": the loaded level and the world's level count.
    void UpdateLevelText();
    void ShowLoadingTooltip();

    /// Sets a counter's number, shrinking the type when the number would not fit its box.
    static void SetCounter(Text* text, const std::string& value);
    /// The width in canvas units a run of digits and slashes takes in the bold face at `size`.
    static float EstimatedWidth(const std::string& value, float size);

private:
    void LevelWon(int level);
    float scoreBump_ = BUMP_SECONDS, progressBump_ = BUMP_SECONDS;
    float bannerAge_ = BANNER_SECONDS, burstAge_ = BURST_SECONDS;
    float promptClock_ = 0;
    int shownLevel_ = -1;
};
