// The splash scene as built for the game: the fade-in, the timed ending, the early ending on a tap
// or a late clip frame, and the single request for the main screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/SplashScreen.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoPlayer.h"
#include "scenes/SplashScene.h"
#include "tests/support/EngineTest.h"

using Quillmere::Controllers::SplashScreen;

namespace {
const char* NOT_REGISTERED = "scene index 1 is not registered";

class SplashTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioSystem::Init(false);
    }
    void TearDown() override {
        EngineTest::TearDown();
        SceneManager::ClearRegistry();
    }

    /// Registers the splash at index 0 and, unless `withMainScreen` is false, an empty
    /// "MainScreen" at index 1; then builds the splash as the program does (one frame of no time).
    void Open(bool withMainScreen = true) {
        SceneManager::ClearRegistry();
        SceneManager::Register("Splash", [](Scene& s) { scenes::BuildSplashScene(s); });
        // Without a scene at index 1 every request for it is logged and none loads, so the splash
        // stays and its requests can be counted.
        if (withMainScreen) SceneManager::Register("MainScreen", [](Scene&) {});
        SceneManager::LoadScene(0);
        Engine::Frame(0);
        splash = Engine::FindObjectOfType<SplashScreen>();
        ASSERT_NE(splash, nullptr);
        ASSERT_NE(splash->fader.Get(), nullptr);
        ASSERT_NE(splash->audioSource.Get(), nullptr);
        ASSERT_NE(splash->videoPlayer.Get(), nullptr);
    }
    float Alpha() const { return splash->fader->color.a; }
    bool OnMainScreen() const { return SceneManager::ActiveSceneName() == "MainScreen"; }
    /// One frame with a tap (down this frame, up the next).
    void Tap(double dt = 1.0 / 60) {
        Input::FeedPointerDown({100, 100});
        Step(1, dt);
        Input::FeedPointerUp({100, 100});
    }
    /// Frames of `dt` until the main screen is active (at most `limit`); the count, or -1.
    int FramesUntilMainScreen(int limit, double dt = 1.0 / 60) {
        for (int n = 1; n <= limit; ++n) {
            Step(1, dt);
            if (OnMainScreen()) return n;
        }
        return -1;
    }

    SplashScreen* splash = nullptr;
};

TEST_F(SplashTest, WithoutATapItFadesInThenToBlackFromTwoSecondsAndOpensTheMainScreenAtThree) {
    Open();
    EXPECT_EQ(splash->fader->color, (Color{0, 0, 0, 1}));  // opens on black
    // Fader alpha at given numbers of 1/60 s frames after start.
    struct Point {
        int frames;
        float alpha;
    };
    const std::vector<Point> timeline = {{15, 0.5f}, {30, 0.f}, {60, 0.f}, {119, 0.f}, {150, 0.5f}, {175, 0.92f}};
    int done = 0;
    for (const Point& p : timeline) {
        Step(p.frames - done);
        done = p.frames;
        ASSERT_FALSE(OnMainScreen()) << "at frame " << p.frames;
        EXPECT_NEAR(Alpha(), p.alpha, 0.04f) << "at frame " << p.frames;
    }
    EXPECT_FALSE(splash->touched);
    EXPECT_FALSE(splash->isLoading);
    EXPECT_FLOAT_EQ(splash->audioSource->volume, 1.f);  // the sound plays on untouched
    int more = FramesUntilMainScreen(60);
    ASSERT_GT(more, 0);
    EXPECT_NEAR(done + more, 180, 3);  // about 3 s after start
    EXPECT_EQ(CountLogged("load scene MainScreen"), 1u);
}

TEST_F(SplashTest, PlaysTheSplashClipWithItsSoundAndLogsTheClipFrameEachFrame) {
    Log::SetVerbose(true);  // the per-frame line is a verbose one
    Open();
    Step(90);
    VideoPlayer* player = splash->videoPlayer.Get();
    EXPECT_EQ(player->clip->path(), scenes::SPLASH_CLIP);
    EXPECT_EQ(splash->frame, player->frame());
    EXPECT_NEAR(double(splash->frame), 89, 1);
    // One line a frame, in order, each the frame read that frame.
    std::vector<long> frames;
    for (const std::string& l : Log::Captured())
        if (l.rfind("frame splash: ", 0) == 0) frames.push_back(std::stol(l.substr(14)));
    ASSERT_EQ(frames.size(), 90u);
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames.back(), splash->frame);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[i - 1] + 1);

    size_t plays = 0;
    for (const AudioPlay& p : AudioSystem::Recorded())
        if (p.clip == "Sounds/splash" && p.sourceId == splash->audioSource->Id()) ++plays;
    EXPECT_EQ(plays, 1u);
}

// The early ending closes in by 10 x the frame time a frame, capped at all the way: at 60 frames
// a second the picture is past 0.99 black after 26 frames, at 30 after 12, at 10 in one.
TEST_F(SplashTest, ATapAtOneSecondClosesInOnBlackAndSilenceAndOpensTheMainScreenOnce) {
    struct Case {
        int fps;
        int frames;
    };
    for (Case c : std::vector<Case>{{60, 26}, {30, 12}, {10, 1}}) {
        SCOPED_TRACE(c.fps);
        Log::ClearCapture();
        Engine::Reset();
        Open();
        const double dt = 1.0 / c.fps;
        StepSeconds(1.0 - dt, dt);
        ASSERT_FLOAT_EQ(Alpha(), 0.f);
        Ref<SplashScreen> alive(splash);
        Tap(dt);
        // At 10 fps the tap's own frame reaches black and the main screen replaces the splash.
        if (alive) {
            EXPECT_TRUE(alive->touched);
        }
        int frames = 1;  // the tap's own frame closes in too
        if (!OnMainScreen()) {
            int more = FramesUntilMainScreen(120, dt);
            ASSERT_GT(more, 0) << "the main screen did not open";
            frames += more;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(CountLogged("load scene MainScreen"), 1u);
    }
}

TEST_F(SplashTest, TheCloseInMovesColourAndVolumeTogetherFrameByFrame) {
    Open(false);
    StepSeconds(1.0);
    Tap();
    // After n frames at 60 fps both are (5/6)^n of the way from their targets.
    float expected = 5.f / 6.f;
    for (int n = 1; n <= 25; ++n) {
        SCOPED_TRACE(n);
        EXPECT_NEAR(splash->audioSource->volume, expected, 1e-4f);
        EXPECT_NEAR(Alpha(), 1.f - expected, 1e-4f);
        EXPECT_FLOAT_EQ(splash->fader->color.r, 0.f);
        EXPECT_FALSE(splash->isLoading);
        Step();
        expected *= 5.f / 6.f;
    }
    EXPECT_TRUE(splash->isLoading);
    EXPECT_GT(Alpha(), 0.99f);
    float volume = splash->audioSource->volume;
    EXPECT_LT(volume, 0.01f);
    // Once it has asked, the early ending is over: nothing moves further.
    Step(30);
    EXPECT_FLOAT_EQ(splash->audioSource->volume, volume);
}

TEST_F(SplashTest, ALongFrameClosesInAllTheWayAndNoFurther) {
    Open(false);
    StepSeconds(1.0);
    Time::SetTimeScale(2);  // 10 x 0.2 s: twice the way, which counts as all of it
    Tap(0.1);
    EXPECT_EQ(splash->fader->color, (Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(splash->audioSource->volume, 0.f);
    EXPECT_TRUE(splash->isLoading);
}

TEST_F(SplashTest, AClipPastFrame220StartsTheEarlyEndingWithoutATap) {
    Open();
    // The same pictures four times as fast: frame 220 comes 0.92 s after start.
    VideoPlayer* player = splash->videoPlayer.Get();
    auto fast = VideoClip::Parse(R"({"frameRate": 240, "frameCount": 960, "layers": []})", "fast clip");
    player->clip = fast;
    player->Play();
    while (player->frame() < 220) {
        Step();
        ASSERT_FALSE(splash->isLoading);
    }
    ASSERT_EQ(splash->frame, 220);
    EXPECT_FLOAT_EQ(Alpha(), 0.f);  // frame 220 itself is not past it
    Step();
    EXPECT_GT(splash->frame, 220);
    EXPECT_NEAR(Alpha(), 1.f / 6.f, 1e-4f);
    EXPECT_LT(splash->audioSource->volume, 1.f);
    EXPECT_FALSE(splash->touched);
    int frames = FramesUntilMainScreen(60);
    EXPECT_EQ(frames, 25);         // 26 frames of closing in, the first one above
    EXPECT_LT(Time::time(), 2.0);  // well before the timed ending
}

// However many frames follow the request, and whichever ending comes first, the main screen is
// asked for once (the splash is kept on screen here by leaving index 1 unregistered).
TEST_F(SplashTest, TheMainScreenIsRequestedOnceHoweverManyFramesFollow) {
    struct Case {
        const char* name;
        double tapAt;
    };
    for (Case c : std::vector<Case>{{"tap at 1 s", 1.0},
                                    {"tap at 2.5 s, during the fade", 2.5},
                                    {"no tap: timed, then the clip passes 220", -1}}) {
        SCOPED_TRACE(c.name);
        Log::ClearCapture();
        Engine::Reset();
        Open(false);
        if (c.tapAt > 0) {
            StepSeconds(c.tapAt);
            Tap();
        }
        StepSeconds(6.0);  // past the timed ending and the clip's last frame
        EXPECT_EQ(CountLogged(NOT_REGISTERED), 1u);
        EXPECT_TRUE(splash->loadRequested());
        EXPECT_GT(splash->frame, SplashScreen::LAST_FRAME);
    }
}
// The splash sound follows the sound switch the player saved, read from the record's file before
// the clip starts; a new player, a damaged record or only the music off: the sound plays.
TEST_F(SplashTest, TheSavedSoundSwitchDecidesWhetherTheSplashSoundStarts) {
    struct Case {
        const char* what;
        const char* record;  // user.json's text; nullptr: none
        bool heard;
    };
    const Case cases[] = {
        {"a new player", nullptr, true},
        {"sound off", R"({"soundActive":false,"musicActive":true})", false},
        {"sound and music off", R"({"soundActive":false,"musicActive":false})", false},
        {"only the music off", R"({"soundActive":true,"musicActive":false})", true},
        {"a damaged record", R"({"soundActive":fal)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        AudioSystem::ClearRecorded();
        Storage::Remove("user.json");
        if (c.record) Storage::WriteText("user.json", c.record);
        Open();
        if (HasFatalFailure()) return;
        Step(120);
        size_t plays = 0;
        for (const AudioPlay& p : AudioSystem::Recorded()) plays += p.clip == "Sounds/splash";
        EXPECT_EQ(plays, c.heard ? 1u : 0u);
        EXPECT_EQ(splash->audioSource->enabled(), c.heard);
        EXPECT_GT(splash->frame, 100) << "the clip plays either way";
    }
}
}  // namespace
