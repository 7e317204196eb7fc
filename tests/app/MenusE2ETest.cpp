// Runs the switchback program from a fresh data directory through the main screen and checks its
// exit code, log, saved record and screenshots.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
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
// Each test writes a script of taps and waits, lets the program run it to the end, and judges the
// run by what it left behind. The exit code is asserted first, because the log, the saved record
// and the pictures mean little after a failed script. Log checks pass the index of one found line
// as the start of the next search, so they test order as well as presence. Picture checks convert
// the screenshots to four-byte RGBA and count pixels.
std::string ReadAll(const fs::path& p) { return ReadFileText(p); }

class MenusE2E : public ProgramTest {
protected:
    MenusE2E() : ProgramTest("e2e-menus") {}
    // The script goes to script.txt and its path is passed in single quotes, so that a path with
    // spaces stays one argument. Options such as --headless or --ads follow it.
    ProgramRun Run(const std::string& args, const std::string& script) {
        return Switchback("--script '" + Script(script, "script.txt") + "' " + args);
    }
};

// Ends on the world list, not on a level map: the steps added after it tap things like
// Panel_SelectWorld/WorldCell_1. The last line ends in a newline so that further steps can be
// appended directly.
const char* TO_MAP =
    "wait-log load scene MainScreen 10\n"
    "wait 0.6\n"
    "tap Panel_MainTitle/ButtonPlay\n"
    "wait 0.6\n";

TEST_F(MenusE2E, FreshStartGoesFromTitleToLevelOne) {
    ProgramRun r = Run("--headless",
                       std::string(TO_MAP) +
                           "tap Panel_SelectWorld/WorldCell_1\n"
                           "wait 0.6\n"
                           "tap Panel_SelectMap/LevelCell_1\n"
                           "wait-log loaded level level_0 10\n"
                           "quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(LoggedInOrder(r, {"load world data:", "Level: 1", "load scene MainPlay", "loaded level level_0"}));
}

TEST_F(MenusE2E, LockedWorldUnlocksAfterItsVideo) {
    ProgramRun r = Run("--headless --ads fill",
                       std::string(TO_MAP) +
                           "wait 1.5\n"
                           "tap Panel_SelectWorld/WorldCell_2\n"
                           "wait-log Earned reward 10\n"
                           "tap AdClose\n"
                           "wait 0.5\n"
                           "tap Panel_SelectWorld/WorldCell_2\n"
                           "wait-log load world data: {\"id\":2 5\n"
                           "quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    UserData saved = UserDataFromJson(ParseJson(ReadAll(data + "/user.json"), "user.json"));
    EXPECT_TRUE(saved.worldData[1]->unlockedStatus);
    EXPECT_EQ(saved.worldData[1]->progress, 1);
}

TEST_F(MenusE2E, PanelScreenshotsAreNotBlank) {
    std::string shots[] = {dir + "/title.png", dir + "/worlds.png", dir + "/map.png"};
    ProgramRun r = Run("--offscreen --window 540x960",
                       "wait-log load scene MainScreen 10\nwait 0.6\n"
                       "screenshot " +
                           shots[0] +
                           "\n"
                           "tap Panel_MainTitle/ButtonPlay\nwait 0.6\n"
                           "screenshot " +
                           shots[1] +
                           "\n"
                           "tap Panel_SelectWorld/WorldCell_1\nwait 0.6\n"
                           "screenshot " +
                           shots[2] + "\nframes 2\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const std::string& shot : shots) {
        SDL_Surface* s = IMG_Load(shot.c_str());
        ASSERT_NE(s, nullptr) << shot;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        // The cards and buttons are light on the blue backdrop: count both.
        int light = 0, total = rgba->w * rgba->h;
        auto* px = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                const uint8_t* p = px + y * rgba->pitch + x * 4;
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++light;
            }
        EXPECT_GT(light, total / 50) << shot << ": nothing drawn over the backdrop";
        EXPECT_LT(light, total / 2) << shot;
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
}
}  // namespace

namespace {
/// Pixels of two screenshots that differ by more than a little in any channel, as a share.
double DifferentShare(const std::string& a, const std::string& b) {
    SDL_Surface* sa = IMG_Load(a.c_str());
    SDL_Surface* sb = IMG_Load(b.c_str());
    // A picture that cannot be loaded counts as wholly different, so a caller's upper limit fails.
    if (!sa || !sb) return 1;
    SDL_Surface* ra = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* rb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_RGBA32, 0);
    long differ = 0, total = long(ra->w) * ra->h;
    // Both pictures are read at the same x and y, which needs equal sizes; otherwise the share is
    // 1.
    if (ra->w == rb->w && ra->h == rb->h) {
        for (int y = 0; y < ra->h; ++y)
            for (int x = 0; x < ra->w; ++x) {
                const uint8_t* p = static_cast<const uint8_t*>(ra->pixels) + y * ra->pitch + x * 4;
                const uint8_t* q = static_cast<const uint8_t*>(rb->pixels) + y * rb->pitch + x * 4;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(p[c]) - int(q[c])) > 24) {
                        ++differ;
                        break;
                    }
            }
    } else {
        differ = total;
    }
    SDL_FreeSurface(ra);
    SDL_FreeSurface(rb);
    SDL_FreeSurface(sa);
    SDL_FreeSurface(sb);
    return double(differ) / double(total);
}
}  // namespace

// Home on the level map, the world list's settings 0.1 s later, the pop-up closed, world 1
// tapped: the level map is on screen as it was the first time.
TEST_F(MenusE2E, SettingsDuringTheHomeSlideLeaveTheLevelMapOnScreen) {
    const std::string first = dir + "/map-first.png", after = dir + "/map-after.png";
    ProgramRun r = Run("--offscreen --window 540x960",
                       std::string(TO_MAP) +
                           "tap Panel_SelectWorld/WorldCell_1\nwait 0.7\n"
                           "screenshot " +
                           first +
                           "\n"
                           "tap ButtonHome\nwait 0.1\n"
                           "tap settingBtn\nwait 0.7\n"
                           "tap PanelSettings/closeBtn\nwait 0.7\n"
                           "tap Panel_SelectWorld/WorldCell_1\nwait 0.7\n"
                           "screenshot " +
                           after + "\nframes 2\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_LT(DifferentShare(first, after), 0.01) << "the level map is not what it was: " << after;
}

// With no video to fill, a locked world's tap says so in a toast.
TEST_F(MenusE2E, NoFillLockedWorldShowsTheNoVideoToast) {
    ProgramRun r = Run("--headless --ads nofill",
                       std::string(TO_MAP) +
                           "wait-log reward video failed to load 5\n"
                           "tap Panel_SelectWorld/WorldCell_2\n"
                           "wait-log toast: 2\nframes 2\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    long tap = Find(r, "On click ad");
    ASSERT_GE(tap, 0);
    EXPECT_GE(Find(r, "toast: No video available right now. Try again later.", tap), 0);
    EXPECT_GE(Find(r, "reward video: next load in 2 s"), 0) << "the failed load is tried again";
}

// The world list with its settings pop-up, then back three times a second apart: the pop-up
// closes, the list goes to the title, the title shows the quit toast; the game still runs. A
// fourth press within three seconds quits (the script would fail waiting otherwise).
TEST_F(MenusE2E, BackStepsHomeAndTheTitleQuitsOnTheSecondPress) {
    ProgramRun r = Run("--headless",
                       std::string(TO_MAP) +
                           "tap settingBtn\nwait 0.7\n"
                           "back\nwait 1\nback\nwait 1\nback\nwait 1\n"
                           "wait-log toast: Press back again to quit 1\n"
                           "back\n"
                           "wait-log a line that never comes 10\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The quitting press shows the toast too.
    EXPECT_TRUE(LoggedInOrder(r,
                              {"back: closes PanelSettings", "back: world list to title",
                               "toast: Press back again to quit", "toast: Press back again to quit"}));
}
