#pragma once
// The panel shown while the level is played: coin count, level progress, and the tutorial and
// level-generation tooltips.
#include <string>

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
    Ref<Text> textScore;
    Ref<Text> textProgress;
    Ref<MainGameController> gameController;
    Ref<UserDataController> userDataController;
    Ref<LevelController> levelController;
    /// The world and level being played (the player data owner's, which outlives this panel).
    LoadedData* currentLoadedData = nullptr;

    /// Fades in, listens to the scored event, shows the coins and the progress.
    void Show(MainGameController* gameController) override;
    void OnScoreEvent();
    /// "{0}/{1}": the loaded level and the world's level count.
    void UpdateLevelText();
    void ShowLoadingTooltip();

    /// Sets a counter's number, shrinking the type when the number would not fit its box.
    static void SetCounter(Text* text, const std::string& value);
    /// The width in canvas units a run of digits and slashes takes in the bold face at `size`.
    static float EstimatedWidth(const std::string& value, float size);
};
