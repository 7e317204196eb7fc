// Runs the switchback program from its start and checks the splash: when the main screen comes
// without input and after a tap, and what the splash looks like mid-clip.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineTest.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {
class SplashE2E : public ProgramTest {
protected:
    SplashE2E() : ProgramTest("e2e-splash") {}
    static int Count(const ProgramRun& r, const std::string& text, long from = 0, long to = -1) {
        int n = 0;
        for (size_t i = size_t(from); i < (to < 0 ? r.log.size() : size_t(to)); ++i)
            n += r.log[i].find(text) != std::string::npos;
        return n;
    }
};

TEST_F(SplashE2E, WithoutInputTheProgramOpensOnTheSplashAndReachesTheMainScreenAboutThreeSecondsLater) {
    ProgramRun r = Switchback("--headless --verbose --frames 240");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.front(), "load scene Splash");
    long main = Find(r, "load scene MainScreen");
    ASSERT_GE(main, 0) << r.out;
    // One splash frame a 1/60 s: the main screen loads at the end of the 3 s mark's frame.
    int frames = Count(r, "frame splash: ", 0, main);
    EXPECT_NEAR(frames, 181, 3);
    EXPECT_EQ(Count(r, "frame splash: ", main), 0);
    EXPECT_EQ(Count(r, "load scene MainScreen"), 1);
    EXPECT_EQ(Find(r, "exception"), -1);
}

TEST_F(SplashE2E, AQuietStartLogsNoLinePerFrameAndOneWhenTheSplashIsOver) {
    ProgramRun r = Switchback("--headless --frames 240");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Count(r, "frame splash: "), 0);
    EXPECT_EQ(Count(r, "splash over at frame "), 1);
    EXPECT_LT(Find(r, "splash over at frame "), Find(r, "load scene MainScreen"));
}

TEST_F(SplashE2E, ATapAtOneSecondReachesTheMainScreenWithinHalfASecond) {
    std::string script = Script("wait 1\ntap 540 960\nwait-log load scene MainScreen 2\nframes 30\nquit\n");
    ProgramRun r = Switchback("--headless --verbose --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    long main = Find(r, "load scene MainScreen");
    ASSERT_GE(main, 0);
    int frames = Count(r, "frame splash: ", 0, main);
    // 60 frames before the tap, then about 26 of closing in.
    EXPECT_GE(frames, 60 + 20);
    EXPECT_LE(frames, 60 + 30);
    EXPECT_EQ(Count(r, "load scene MainScreen"), 1);
}

// The whole start as a player goes through it: the splash, the title, a world and its first level,
// a lost run (the perfect player leaves out its second move) and back to the main screen.
TEST_F(SplashE2E, FromTheSplashThroughTheTitleToALevelAndBack) {
    std::string script = Script(
        "wait-log load scene MainScreen 10\nwait 1\ntap Panel_MainTitle/ButtonPlay\nwait 1\n"
        "tap Panel_SelectWorld/WorldCell_1\nwait 1\ntap Panel_SelectMap/LevelCell_1\n"
        "wait-log load scene MainPlay 5\nwait-log gameover 60\nwait 2\ntap ButtonQuit\n"
        "wait-log load scene MainScreen 5\nframes 30\nquit\n");
    ProgramRun r = Switchback("--headless --verbose --autoplay-miss 2 --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> loads;
    for (const std::string& l : r.log)
        if (l.rfind("load scene ", 0) == 0) loads.push_back(l.substr(11));
    EXPECT_EQ(loads, (std::vector<std::string>{"Splash", "MainScreen", "MainPlay", "MainScreen"}));
    // The splash is over once the main screen is up, and it never comes back.
    EXPECT_EQ(Count(r, "frame splash: ", Find(r, "load scene MainScreen")), 0);
    EXPECT_EQ(Find(r, "exception"), -1);
}

// The picture mid-clip: the logo stands bright and centred on the dark backdrop, the fader gone.
TEST_F(SplashE2E, MidClipTheSplashShowsItsLogoOnTheBackdrop) {
    std::string shot = dir + "/splash.png";
    std::string script = Script("wait 1.5\nscreenshot " + shot + "\nquit\n");
    ProgramRun r = Switchback("--offscreen --window 360x640 --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    SDL_Surface* raw = IMG_Load(shot.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 360);
    EXPECT_EQ(s->h, 640);
    auto lum = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    };
    // Corners: the dark backdrop, not black (the fader is open) and not bright.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {355, 4}, {4, 635}, {355, 635}}) {
        EXPECT_GT(lum(x, y), 4) << x << "," << y;
        EXPECT_LT(lum(x, y), 60) << x << "," << y;
    }
    // The middle band holds the bright logo and name; the top and bottom fifths hold none.
    auto bright = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < s->w; ++x) n += lum(x, y) > 180;
        return n;
    };
    EXPECT_GT(bright(160, 420), 2000);
    EXPECT_EQ(bright(0, 128), 0);
    EXPECT_EQ(bright(512, 640), 0);
    SDL_FreeSurface(s);
}
}  // namespace
