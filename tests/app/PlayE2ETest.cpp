// Runs the switchback program in the play scene and checks its exit code, log, saved record,
// level files and screenshots.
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
#include "levels/LevelFileData.h"
#include "platform/core/Json.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) { return ReadFileText(p); }

class PlayE2E : public ProgramTest {
protected:
    PlayE2E() : ProgramTest("e2e-play") {}
    /// A returning player's record with world 1 at its last level (world 1 has 100 levels).
    void AtWorldOnesLastLevel() {
        const fs::path record = fs::path(data) / "user.json";
        if (!fs::exists(record)) Switchback("--headless --frames 30 --play 1 1");
        Json saved = ParseJson(ReadAll(record), "user.json");
        saved["completeTutor"] = true;
        saved["worldData"][0]["progress"] = 100;
        std::ofstream(record, std::ios::trunc) << DumpJson(saved);
        fs::remove(fs::path(data) / "user.json.bak");
    }
};

// --play starts the play scene at the asked level; every test below runs through it.
TEST_F(PlayE2E, PlayStartsThePlaySceneAtTheAskedLevel) {
    ProgramRun r = Switchback("--headless --frames 30 --play 1 1");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_GE(Find(r, "play world 1 level 1"), 0) << r.out;
}

// Six minutes of game time by the perfect player from a fresh start: through the tutorial and
// seven won levels, never off the track.
TEST_F(PlayE2E, PerfectPlayerWinsLevelsForSixMinutesFromAFreshStart) {
    fs::remove_all(data);
    fs::create_directories(data);
    ProgramRun r = Switchback("--headless --play 1 1 --autoplay --frames 21600");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    long first = Find(r, "loaded level level_0");
    ASSERT_GE(first, 0);
    EXPECT_GT(Find(r, "loaded level level_7", first), first);
    EXPECT_LT(Find(r, "gameover"), 0);
    EXPECT_LT(Find(r, "exception"), 0);

    Json saved = ParseJson(ReadAll(fs::path(data) / "user.json"), "user.json");
    UserData record = UserDataFromJson(saved);
    ASSERT_FALSE(record.worldData.empty());
    EXPECT_EQ(record.worldData[0]->id, 1);
    EXPECT_GE(record.worldData[0]->progress, 8);
    EXPECT_TRUE(record.completeTutor);

    // Every level file written is a compact level document with the keys in the format's order.
    fs::path folder = fs::path(data) / "Kits/Levels/world_1/json";
    ASSERT_TRUE(fs::is_directory(folder));
    int files = 0;
    for (auto& e : fs::directory_iterator(folder)) {
        std::string text = ReadAll(e.path());
        TileMapJsonData level = ParseLevelFile(text, e.path().string());
        EXPECT_EQ(LevelFileText(level), text) << e.path();
        EXPECT_EQ(level.name + ".json", e.path().filename().string());
        ++files;
    }
    EXPECT_GE(files, 5);
}

TEST_F(PlayE2E, LeavingOutTheThirdMoveLosesThereAndTheEndPanelIsShownTwoSecondsLater) {
    std::string shot = dir + "/end.png";
    std::string script = Script("wait-log gameover 120\nwait 2\nscreenshot " + shot + "\nquit\n");
    ProgramRun r = Switchback("--offscreen --verbose --window 360x640 --play 1 1 --autoplay-miss 3 --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    long over = Find(r, "gameover");
    ASSERT_GE(over, 0);
    // Two moves were taken (each turns the camera), the third left out.
    long start = Find(r, "start move");
    ASSERT_GE(start, 0);
    int moves = 0;
    for (long i = start + 2; i < over; ++i)
        if (r.log[size_t(i)].find("rotate angle camera") != std::string::npos) ++moves;
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(Find(r, "gameover", over + 1), -1);

    // The end panel's card fills the middle of the picture.
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    auto pixel = [&](float fx, float fy) {
        int x = int(fx * float(rgba->w)), y = int(fy * float(rgba->h));
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Card (#FFF7EC) beside the buttons, at two heights.
    for (float fy : {0.38f, 0.72f}) {
        std::vector<int> c = pixel(0.14f, fy);
        EXPECT_GT(c[0], 240) << fy;
        EXPECT_GT(c[1], 230) << fy;
        EXPECT_GT(c[2], 215) << fy;
    }
    // The replay button's coral (deep enough for its white label).
    std::vector<int> b = pixel(0.75f, 0.58f);
    EXPECT_GT(b[0], 170);
    EXPECT_LT(b[1], 140);
    SDL_FreeSurface(rgba);
}

// The world's celebration is the player's to leave: the play scene stays under it until its Home
// button is tapped, and then the main screen loads.
TEST_F(PlayE2E, TheWorldsCelebrationStaysUntilHomeIsTapped) {
    AtWorldOnesLastLevel();
    std::string wait = Script("wait-log world 1 complete 120\nwait 20\nquit\n", "wait.script");
    ProgramRun stayed = Switchback("--headless --play 1 100 --autoplay --script " + wait);
    ASSERT_EQ(stayed.exitCode, 0) << stayed.out;
    long done = Find(stayed, "world 1 complete");
    ASSERT_GE(done, 0);
    EXPECT_LT(Find(stayed, "load scene MainScreen", done), 0) << "twenty seconds later the celebration is still up";
    EXPECT_LT(Find(stayed, "gameover"), 0);

    AtWorldOnesLastLevel();
    std::string home = Script(
        "wait-log world 1 complete 120\nwait 3\ntap PanelWorldComplete/Card/ButtonHome\n"
        "wait-log load scene MainScreen 5\nquit\n",
        "home.script");
    ProgramRun left = Switchback("--headless --play 1 100 --autoplay --script " + home);
    ASSERT_EQ(left.exitCode, 0) << left.out;
    done = Find(left, "world 1 complete");
    ASSERT_GE(done, 0);
    EXPECT_GT(Find(left, "load scene MainScreen", done), done);
}

// Without a script the perfect player reads the celebration for a moment and leaves it, so an
// autoplayed run goes on to the main screen.
TEST_F(PlayE2E, TheAutoplayedLastLevelOfWorldOneEndsOnTheMainScreen) {
    AtWorldOnesLastLevel();
    ProgramRun r = Switchback("--headless --play 1 100 --autoplay --frames 12000");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    long done = Find(r, "world 1 complete");
    ASSERT_GE(done, 0);
    EXPECT_GT(Find(r, "load scene MainScreen", done), done);
    EXPECT_LT(Find(r, "gameover"), 0);
}

TEST_F(PlayE2E, AnUnknownWorldOrALevelBelowOneIsOneLineAndExitCodeTwo) {
    struct Case {
        const char* args;
        const char* says;
    };
    for (Case c : {Case{"--headless --frames 600 --play 99 1", "no world with id 99"},
                   Case{"--headless --frames 600 --play 1 0", "below 1"}}) {
        const char* args = c.args;
        ProgramRun r = Switchback(args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
        int lines = 0;
        std::istringstream out(r.out);
        for (std::string l; std::getline(out, l);) lines += l.find(c.says) != std::string::npos;
        EXPECT_EQ(lines, 1) << args << "\n" << r.out;
        EXPECT_EQ(Find(r, "load scene MainPlay"), -1) << args;
    }
}

}  // namespace
