#pragma once
// What the level code asks of the scene it runs in. The levels sit below the play scene, so the
// level controller, the generator and the tile passes reach the play scene's root controller only
// through this: the pieces of a run they hand on, the scene's navigation, and the moments of a run
// whose answer is the play scene's (the end of a run, the levels being ready, a world finished).
#include <cstdint>

#include "platform/core/Component.h"
#include "runner/RunContext.h"

class CoinTheme;
class LevelController;
class LevelGeneratorReborn;
class SoundManager;
class UserDataController;

class LevelHost : public Component {
public:
    /// What the runner and its coins are handed: the scene's events, queue, camera and theme.
    virtual RunContext RunnerContext() = 0;
    virtual SoundManager* Sound() const = 0;
    virtual UserDataController* PlayerData() const = 0;
    virtual LevelController* Levels() const = 0;
    virtual LevelGeneratorReborn* Generator() const = 0;
    virtual CoinTheme* Theme() const = 0;

    /// Loads the main screen through the scene's navigation (one load per scene).
    virtual void LoadMainScreen() = 0;
    /// Loads the play scene again through the scene's navigation.
    virtual void ReloadScene() = 0;

    /// The runner has left the track: the run ends.
    virtual void GameOver() = 0;
    /// The files the scene needs exist: the levels can be loaded.
    virtual void LevelsReady() = 0;
    /// The loaded level changed: the level counter shows it.
    virtual void RefreshLevelText() = 0;
    /// The tooltip shown while level files are made, its percentage done, and its end.
    virtual void ShowLoadingTooltip() = 0;
    virtual void LoadingPercent(int64_t percent) = 0;
    virtual void HideLoadingTooltip() = 0;
    /// The world's last level was won and the record saved.
    virtual void WorldComplete() = 0;

    /// host's RunnerContext(), or an empty one without a host.
    static RunContext RunnerContextOf(LevelHost* host) { return host ? host->RunnerContext() : RunContext{}; }
};
