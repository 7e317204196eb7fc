#pragma once
// One soak run: the headless game, in this process, playing one world with the perfect player at
// a fixed frame rate, the generator making the level files as the player goes. It watches the log
// and the game's state and counts what the soak table shows; every level the perfect player does
// not win is kept (its file, the seed, the frame rate and the runner's last place) as a finding.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct SoakOptions {
    int world = 1;
    int fromLevel = 1;  ///< 1: a new player's first start, tutorial included
    int levels = -1;    ///< levels to win before stopping; -1: to the world's end
    uint64_t seed = 1;
    int fps = 60;
    std::string dataDir;      ///< emptied first
    std::string resources;    ///< the built resources folder
    std::string findingsDir;  ///< where lost levels are copied (empty: not kept)
    /// Game seconds without a win or a loss after which the run counts as stuck.
    double stuckSeconds = 300;
    /// Level files (file number, text) put in the data folder before the start, for replaying a
    /// kept case; the generation mark is then set to the world's last file so none is made again.
    std::vector<std::pair<int, std::string>> levelFiles;
    /// Steps of work a frame gives to making levels ahead (LevelGeneratorReborn::aheadSliceSteps);
    /// 0: the generator's own slice of the clock.
    int aheadSliceSteps = 0;
    /// The raw frame time of frame n, for runs with spikes; unset: exactly 1/fps every frame.
    std::function<double(int64_t frame)> frameTime;
};

struct LostLevel {
    int level = 0;       ///< the level the player sees (file level - 1)
    std::string file;    ///< the level file's name
    std::string reason;  ///< "gameover" or "stuck"
    float x = 0, y = 0;  ///< the runner's place when it was lost
    int heading = 0;
    std::string keptAs;  ///< the copy in findingsDir
};

struct SoakResult {
    int levelsPlayed = 0;  ///< wins and losses
    int levelsWon = 0;
    int generatorRuns = 0;    ///< play scene starts on which the generator made files behind the tooltip
    int levelsWritten = 0;    ///< level files the generator wrote
    int levelsMadeAhead = 0;  ///< of those, made ahead of the runner while it ran
    int levelsRelaid = 0;     ///< layouts that failed the walk and were made again
    int blockedRuns = 0;      ///< generator runs ended by four blocked headings
    int sceneReloads = 0;     ///< play scene loads the game made (missing file, world's end), not the soak's
    int sceneStarts = 0;      ///< every play scene load
    int exceptions = 0;       ///< exceptions the frame loop caught and logged
    bool finished = false;    ///< the world's end was reached ("world N complete")
    int lastLevel = 0;        ///< the loaded level at the end
    int64_t frames = 0;
    long peakRssKb = 0;        ///< by the start of the world's last level (the play scene alone)
    long rssAtLevel50Kb = 0;   ///< when level 50 started (0 when not reached)
    long rssAtLevel200Kb = 0;  ///< when level 200 started (0 when not reached)
    long rssEndKb = 0;         ///< when the last level started, or at the stop
    double seconds = 0;        ///< wall time
    std::vector<LostLevel> lost;
    std::string error;  ///< set up failed
};

/// Runs one soak; returns when the world is finished, `levels` levels are won, or it is stuck
/// twice on one level. Leaves the engine reset.
SoakResult RunSoak(const SoakOptions& options);

/// One line of JSON with every counter (the table tool reads it).
std::string SoakResultJson(const SoakOptions& o, const SoakResult& r);
