// The simulated ads SDK: event sequences of rewarded videos, fill, and the overlay taking taps.
#include <gtest/gtest.h>

#include "platform/ads/MobileAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace {

// Records the rewarded video's events, in order, as the game's ad manager would see them.
struct Recorder : Cloneable<Recorder> {
    // One entry per event, with its details after colons, so a whole sequence can be compared with
    // a list in one check.
    std::vector<std::string> seen;
    void Loaded() { seen.push_back("loaded"); }
    void Failed(std::string why) { seen.push_back("failed:" + why); }
    void Opening() { seen.push_back("opening"); }
    void Started() { seen.push_back("started"); }
    // One coin is recorded as "rewarded:coins:1".
    void Rewarded(AdReward r) { seen.push_back("rewarded:" + r.type + ":" + FormatArg(r.amount)); }
    void Closed() { seen.push_back("closed"); }
    void Left() { seen.push_back("left"); }
};

class AdsTest : public EngineTest {
protected:
    // The simulated SDK is shared by all tests, so it is reset here and again in TearDown. The
    // recorder listens to every rewarded video event before a test can load anything, so no early
    // event is missed.
    void SetUp() override {
        EngineTest::SetUp();
        MobileAds::Reset();
        Input::SetScreenSize(1080, 1920);
        GameObject* g = GameObject::Create("AdManager");
        g->KeepAlive();
        rec = g->AddComponent<Recorder>();
        RewardedVideo& v = RewardedVideo::Instance();
        v.onAdLoaded.AddListener(rec, &Recorder::Loaded);
        v.onAdFailedToLoad.AddListener(rec, &Recorder::Failed);
        v.onAdOpening.AddListener(rec, &Recorder::Opening);
        v.onAdStarted.AddListener(rec, &Recorder::Started);
        v.onAdRewarded.AddListener(rec, &Recorder::Rewarded);
        v.onAdClosed.AddListener(rec, &Recorder::Closed);
        v.onAdLeavingApplication.AddListener(rec, &Recorder::Left);
    }
    void TearDown() override {
        MobileAds::Reset();
        EngineTest::TearDown();
    }
    // Steps a little past the load time, so the answer has arrived on return, whether it is a
    // loaded ad or a failure. Tests that want no fill must set that before calling this.
    void LoadAndWait() {
        RewardedVideo::Instance().LoadAd(AdRequest::Empty(), "unit");
        StepSeconds(MobileAds::LOAD_SECONDS + 0.1);
    }
    Recorder* rec = nullptr;
    using V = std::vector<std::string>;
};

TEST_F(AdsTest, InitialiseCompletesOnALaterFrame) {
    bool done = false;
    // The callback writes to a local through a reference, so the test has to step until it has
    // run. It also needs at least one adapter in the status for the flag to turn true.
    MobileAds::Initialize([&](const AdsInitStatus& s) { done = !s.adapters.empty(); });
    EXPECT_FALSE(done);
    StepSeconds(0.2);
    EXPECT_TRUE(done);
    EXPECT_TRUE(MobileAds::IsInitialized());
}

TEST_F(AdsTest, LoadAnswersAfterAboutASecond) {
    RewardedVideo::Instance().LoadAd(AdRequest::WithTestDevice("dev-1"), "unit");
    // The two waits bracket the answer: nothing at 0.9 s, loaded by 1.1 s.
    StepSeconds(0.9);
    EXPECT_FALSE(RewardedVideo::Instance().IsLoaded());
    EXPECT_TRUE(rec->seen.empty());
    StepSeconds(0.2);
    EXPECT_TRUE(RewardedVideo::Instance().IsLoaded());
    EXPECT_EQ(rec->seen, V{"loaded"});
}

TEST_F(AdsTest, NoFillFailsToLoadAndStaysUnloaded) {
    MobileAds::SetFill(false);
    LoadAndWait();
    EXPECT_EQ(rec->seen, V{"failed:No fill"});
    EXPECT_FALSE(RewardedVideo::Instance().IsLoaded());
    // Well beyond another load time, so a hidden second attempt would have added an entry.
    StepSeconds(3);  // no retry on its own
    EXPECT_EQ(rec->seen.size(), 1u);
}

TEST_F(AdsTest, RewardThenCloseGivesOneRewardThenClosed) {
    LoadAndWait();
    RewardedVideo::Instance().Show();
    Step();
    EXPECT_TRUE(MobileAds::IsShowingFullScreenAd());
    // The half second of margin lets the countdown finish. The reward is given at that point,
    // while the ad is still open, and "closed" follows only after the tap.
    StepSeconds(MobileAds::COUNTDOWN_SECONDS + 0.5);
    EXPECT_EQ(rec->seen, (V{"loaded", "opening", "started", "rewarded:coins:1"}));
    TapName("AdClose");
    Step();
    EXPECT_EQ(rec->seen, (V{"loaded", "opening", "started", "rewarded:coins:1", "closed"}));
    EXPECT_FALSE(MobileAds::IsShowingFullScreenAd());
    EXPECT_FALSE(RewardedVideo::Instance().IsLoaded());  // watched: the game loads the next one
}

TEST_F(AdsTest, CloseBeforeTheCountdownEndsGivesNoReward) {
    LoadAndWait();
    RewardedVideo::Instance().Show();
    // Two seconds must stay shorter than the countdown, or the reward would already have been
    // given.
    StepSeconds(2);
    TapName("AdClose");
    // Waits a whole countdown after closing, so a timer left running would show up as a late
    // reward.
    StepSeconds(MobileAds::COUNTDOWN_SECONDS);
    EXPECT_EQ(rec->seen, (V{"loaded", "opening", "started", "closed"}));
}

TEST_F(AdsTest, ShowWithNothingLoadedDoesNothing) {
    // Showing too early is harmless to the game: it logs a message and sends no event, not even a
    // failure, so a caller has to check IsLoaded itself.
    RewardedVideo::Instance().Show();
    StepSeconds(1);
    EXPECT_TRUE(rec->seen.empty());
    EXPECT_FALSE(MobileAds::IsShowingFullScreenAd());
    EXPECT_TRUE(Logged("ads: no rewarded video is loaded"));
}

TEST_F(AdsTest, CountdownRunsOnRealTimeWhileTheGameIsFrozen) {
    LoadAndWait();
    // Frozen only after the load, so that the countdown alone is under test.
    Time::SetTimeScale(0);
    RewardedVideo::Instance().Show();
    StepSeconds(MobileAds::COUNTDOWN_SECONDS + 0.2);
    EXPECT_EQ(rec->seen.back(), "rewarded:coins:1");
}

TEST_F(AdsTest, TheOverlayTakesEveryTapTheCloseIncluded) {
    // A game button under the overlay, and a game that counts taps.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* b = GameObject::Create("GameButton", canvas);
    b->AddComponent<RectTransform>()->Stretch();
    b->AddComponent<Image>();
    auto* button = b->AddComponent<Button>();
    int clicks = 0, gameTaps = 0;
    button->onClick.AddListener(button, std::function<void()>([&] { ++clicks; }));
    struct TapCounter : Cloneable<TapCounter> {
        int* n = nullptr;
        void Update() override {
            if (Input::GetTapDown() || Input::GetTapUp()) ++*n;
        }
    };
    canvas->AddComponent<TapCounter>()->n = &gameTaps;

    LoadAndWait();
    RewardedVideo::Instance().Show();
    Step();
    TapName("GameButton");  // the element is found, but the tap lands on the ad
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    TapName("AdClose");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(gameTaps, 0);
    EXPECT_EQ(rec->seen.back(), "closed");
    TapName("GameButton");  // the ad is gone: the game has its taps back
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(gameTaps, 2);
}

TEST_F(AdsTest, LearnMoreLeavesTheApplication) {
    LoadAndWait();
    RewardedVideo::Instance().Show();
    Step();
    TapName("AdLearnMore");
    EXPECT_EQ(rec->seen.back(), "left");
}

TEST_F(AdsTest, InterstitialAndBannerLoadAndShow) {
    Interstitial ad("inter");
    int loaded = 0, opened = 0, closed = 0;
    ad.onAdLoaded.AddListener(rec, std::function<void()>([&] { ++loaded; }));
    ad.onAdOpening.AddListener(rec, std::function<void()>([&] { ++opened; }));
    ad.onAdClosed.AddListener(rec, std::function<void()>([&] { ++closed; }));
    ad.LoadAd(AdRequest::WithTestDevice("dev"));
    StepSeconds(1.1);
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    Step();
    EXPECT_EQ(opened, 1);
    TapName("AdClose");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ad.IsLoaded());

    BannerView banner("banner", AdSize::Banner(), AdPosition::Bottom);
    bool bannerLoaded = false;
    banner.onAdLoaded.AddListener(rec, std::function<void()>([&] {
                                      bannerLoaded = true;
                                      banner.Show();
                                  }));
    banner.LoadAd(AdRequest::Empty());
    StepSeconds(1.1);
    EXPECT_TRUE(bannerLoaded);
    EXPECT_TRUE(banner.IsShown());
    EXPECT_TRUE(EventSystem::IsPointOverUI({540, 1900}));  // the banner sits on the bottom edge
    EXPECT_FALSE(EventSystem::IsPointOverUI({540, 900}));
}

}  // namespace
