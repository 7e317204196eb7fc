// The short soak: sixty levels of the first world won in a row by the perfect player at 60 frames
// a second, headless, with the generator making the level files as the player goes. Six stretches
// of ten levels, each from a fresh data folder (the first one a new player's first start, tutorial
// included), so CTest can run them side by side. The long one is tools/soak/soak.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "levels/LevelFileData.h"
#include "platform/core/Storage.h"
#include "tests/support/EngineTest.h"
#include "tools/soak/SoakRun.h"

namespace {
constexpr int SLICE_STEPS = 8;
class ShortSoak : public ::testing::TestWithParam<int> {};

std::string Describe(const SoakResult& r) {
    std::string s;
    for (const LostLevel& l : r.lost)
        s += "\n  lost level " + std::to_string(l.level) + " (" + l.file + "): " + l.reason + " at (" +
            std::to_string(l.x) + ", " + std::to_string(l.y) + ") heading " + std::to_string(l.heading) +
            (l.keptAs.empty() ? "" : ", kept as " + l.keptAs);
    if (!r.error.empty()) s += "\n  " + r.error;
    return s;
}
}  // namespace

TEST_P(ShortSoak, PerfectPlayerWinsTenLevelsInARow) {
    const int from = GetParam();
    std::filesystem::path base = MakeTempDir("short-soak-" + std::to_string(from));
    SoakOptions o;
    o.world = 1;
    o.fromLevel = from;
    o.levels = 10;
    o.seed = 1000 + uint64_t(from);
    o.fps = 60;
    o.dataDir = (base / "data").string();
    o.findingsDir = (base / "lost").string();
    o.resources = SWITCHBACK_RESOURCES_DIR;
    // Ten levels take well under five minutes of game time each; more means the run is stuck.
    o.stuckSeconds = 240;

    SoakResult r = RunSoak(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.levelsWon, 10) << Describe(r);
    EXPECT_TRUE(r.lost.empty()) << Describe(r);
    EXPECT_EQ(r.levelsPlayed, r.levelsWon);
    EXPECT_EQ(r.exceptions, 0) << Describe(r);
    EXPECT_EQ(r.lastLevel, from + 10);
    // Beyond the shipped files every level was made on the way, and walked before it was written.
    if (from > 1) {
        EXPECT_GT(r.levelsWritten, 0);
    }
    // Each level starts on the heading its predecessor ends on (the generator takes the
    // predecessor it has just written from memory, the first of a run from its file).
    Storage::SetRoot(o.dataDir);
    for (int n = 3; LevelFileExists(1, n); ++n) {
        std::optional<TileMapJsonData> level = LoadLevelFile(1, n), before = LoadLevelFile(1, n - 1);
        ASSERT_TRUE(level && before);
        EXPECT_EQ(level->listTileJsonData.front().angle, before->listTileJsonData.back().angle) << "file " << n;
    }
    if (r.lost.empty()) std::filesystem::remove_all(base);
}

// A new player's run, as a person plays it: sixty levels of the first world in a row from a fresh
// data folder, the files ahead made while the runner runs. The play scene is loaded once: no level
// is ever missing when the runner gets to it.
TEST(SoakRun, SixtyLevelsInARowFromAFreshStartLoadThePlaySceneOnce) {
    std::filesystem::path base = MakeTempDir("soak-sixty");
    SoakOptions o;
    o.world = 1;
    o.fromLevel = 1;
    o.levels = 60;
    o.seed = 60;
    o.fps = 60;
    // Slices of work, not of the clock: how much is made ahead in a frame does not depend on how
    // busy the machine is.
    o.aheadSliceSteps = SLICE_STEPS;
    o.dataDir = (base / "data").string();
    o.findingsDir = (base / "lost").string();
    o.resources = SWITCHBACK_RESOURCES_DIR;
    o.stuckSeconds = 240;
    SoakResult r = RunSoak(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.levelsWon, 60) << Describe(r);
    EXPECT_TRUE(r.lost.empty()) << Describe(r);
    EXPECT_EQ(r.sceneStarts, 1) << "load scene MainPlay, once";
    EXPECT_EQ(r.sceneReloads, 0);
    EXPECT_EQ(r.generatorRuns, 0) << "no run behind the loading tooltip";
    EXPECT_GE(r.levelsWritten, 60 - 3) << "every file from the first mark on made ahead";
    EXPECT_EQ(r.exceptions, 0);
    if (r.lost.empty()) std::filesystem::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(World1, ShortSoak, ::testing::Values(1, 11, 21, 31, 41, 51),
                         [](const ::testing::TestParamInfo<int>& i) { return "FromLevel" + std::to_string(i.param); });

// Found by the long soak: at 30 fps from speed 30 (level 180 on) one frame carries the runner a
// unit or more, and a turn tapped in the last frame before the indicator could be that far from
// the new stretch's centre line, putting a test point over the tile's side. The perfect player
// now taps in the frame nearest the indicator. Replayed here: the kept level files, and fresh
// levels past 190 at 30 fps.
namespace {
std::string ReadKept(const std::string& name) {
    std::ifstream in(std::string(SWITCHBACK_SOURCE_DIR) + "/tests/soak/lost/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

SoakOptions ThirtyFpsWorld4(const std::string& tag) {
    std::filesystem::path base = MakeTempDir("soak-case-" + tag);
    SoakOptions o;
    o.world = 4;
    o.fps = 30;
    o.dataDir = (base / "data").string();
    o.findingsDir = (base / "lost").string();
    o.resources = SWITCHBACK_RESOURCES_DIR;
    o.stuckSeconds = 240;
    return o;
}
}  // namespace

TEST(SoakCases, KeptLevel190OfWorld4IsWonAt30Fps) {
    SoakOptions o = ThirtyFpsWorld4("kept");
    o.fromLevel = 190;
    o.levels = 1;
    o.seed = 2;
    o.levelFiles = {{189, ReadKept("world_4_seed_2_fps_30_level_189.json")},
                    {190, ReadKept("world_4_seed_2_fps_30_level_190.json")}};
    ASSERT_FALSE(o.levelFiles[0].second.empty());
    SoakResult r = RunSoak(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.levelsWon, 1) << Describe(r);
    EXPECT_TRUE(r.lost.empty()) << Describe(r);
}

TEST(SoakCases, FreshLevelsPast190OfWorld4AreWonAt30Fps) {
    SoakOptions o = ThirtyFpsWorld4("fresh");
    o.fromLevel = 191;
    o.levels = 3;
    o.seed = 5;
    SoakResult r = RunSoak(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.levelsWon, 3) << Describe(r);
    EXPECT_TRUE(r.lost.empty()) << Describe(r);
}
