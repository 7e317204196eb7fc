// Runs the switchback program from a fresh data directory through the main screen and checks its
// exit code, log, saved record and screenshots.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "platform/core/Json.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) { return ReadFileText(p); }

class MenusE2E : public ProgramTest {
protected:
    MenusE2E() : ProgramTest("e2e-menus") {}
    // The value returned by Script is put in single quotes so that a space in it does not split
    // the argument. The caller's options follow it.
    ProgramRun Run(const std::string& args, const std::string& script) {
        return Switchback("--script '" + Script(script, "script.txt") + "' " + args);
    }
};

// Shared opening steps that leave the world selection panel showing. Each step ends in a newline,
// so a test can append its own directly; it must wrap this in std::string first, since two C
// strings cannot be joined with +.
const char* TO_MAP =
    "wait-log load scene MainScreen 10\n"
    "wait 0.6\n"
    "tap Panel_MainTitle/ButtonPlay\n"
    "wait 0.6\n";

TEST_F(MenusE2E, FreshStartGoesFromTitleToLevelOne) {
    ProgramRun r = Run("--headless", std::string(TO_MAP) +
                                         "tap Panel_SelectWorld/WorldCell_1\n"
                                         "wait 0.6\n"
                                         "tap Panel_SelectMap/LevelCell_1\n"
                                         "wait-log loaded level level_0 10\n"
                                         "quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Each search starts from the previous hit, so the test proves the order as well as the
    // presence of the lines: world data, level label, play scene, level file. Label 1 goes with
    // file level_0 because files are numbered from zero.
    long world = Find(r, "load world data:");
    long level = Find(r, "Level: 1", world);
    long play = Find(r, "load scene MainPlay", level);
    ASSERT_GE(world, 0);
    ASSERT_GE(level, 0);
    ASSERT_GE(play, 0);
    EXPECT_GE(Find(r, "loaded level level_0", play), 0);
}

// The same cell is tapped twice with different results: the first tap leads to the rewarded video,
// and the second, after the ad is closed, loads the world. The awaited text {"id":2 relies on id
// being the first key in a world's JSON.
TEST_F(MenusE2E, LockedWorldUnlocksAfterItsVideo) {
    ProgramRun r = Run("--headless --ads fill", std::string(TO_MAP) +
                                                    "wait 1.5\n"
                                                    "tap Panel_SelectWorld/WorldCell_2\n"
                                                    "wait-log Earned reward 10\n"
                                                    "tap AdClose\n"
                                                    "wait 0.5\n"
                                                    "tap Panel_SelectWorld/WorldCell_2\n"
                                                    "wait-log load world data: {\"id\":2 5\n"
                                                    "quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The record is read after the program has exited, so it shows that the unlock reached the
    // disk and not just memory. Index 1 is world 2.
    UserData saved = UserDataFromJson(ParseJson(ReadAll(data + "/user.json"), "user.json"));
    EXPECT_TRUE(saved.worldData[1]->unlockedStatus);
    EXPECT_EQ(saved.worldData[1]->progress, 1);
}

TEST_F(MenusE2E, PanelScreenshotsAreNotBlank) {
    std::string shots[] = {dir + "/title.png", dir + "/worlds.png", dir + "/map.png"};
    ProgramRun r = Run("--offscreen --window 540x960", "wait-log load scene MainScreen 10\nwait 0.6\n"
                                                     "screenshot " + shots[0] + "\n"
                                                     "tap Panel_MainTitle/ButtonPlay\nwait 0.6\n"
                                                     "screenshot " + shots[1] + "\n"
                                                     "tap Panel_SelectWorld/WorldCell_1\nwait 0.6\n"
                                                     "screenshot " + shots[2] + "\nframes 2\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const std::string& shot : shots) {
        SDL_Surface* s = IMG_Load(shot.c_str());
        ASSERT_NE(s, nullptr) << shot;
        // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine, which
        // the indexing by p[0] to p[2] below depends on.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        // The cards and buttons are light on the blue backdrop: count both.
        int light = 0, total = rgba->w * rgba->h;
        auto* px = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                // Rows are stepped by pitch, their length in bytes, because a surface may pad them
                // beyond four bytes per pixel.
                const uint8_t* p = px + y * rgba->pitch + x * 4;
                // All three channels must be above 200, so a strong blue with little red is not
                // counted while near-white is.
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++light;
            }
        // At 540x960 there are 518400 pixels, so the light ones must number more than 10368 and
        // fewer than 259200. The upper bound catches a picture that is mostly white.
        EXPECT_GT(light, total / 50) << shot << ": nothing drawn over the backdrop";
        EXPECT_LT(light, total / 2) << shot;
        // The conversion returned a new surface, so both it and the loaded one have to be freed.
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
}
}  // namespace
