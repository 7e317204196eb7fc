// The ad manager on the simulated ads SDK: rewards, closes, audio silenced and given back exactly,
// the next video loading, failed loads, handlers attached once.
#include <gtest/gtest.h>

#include "platform/ads/MobileAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "scenes/ManagerTemplates.h"
#include "tests/scenes/ManagerFixture.h"

namespace {
// Counts eventRewarded, as the end panel or a world cell listens to it.
struct RewardListener : Cloneable<RewardListener> {
    int rewards = 0;
    void OnRewarded() { ++rewards; }
};

class AdManagerTest : public ManagerTest {
protected:
    /// The managers as the main screen starts them, with the record's switches; a scene with a
    /// play-scene start (so an added effects source exists); the first video loaded.
    void StartAll(bool soundOn = true, bool musicOn = true, bool fill = true) {
        MobileAds::SetFill(fill);
        MakeManagers(soundOn, musicOn);
        StartPlayScene();
        ads = scenes::FindOrCreateAdManager();
        listener = GameObject::Create("EndPanel")->AddComponent<RewardListener>();
        ads->eventRewarded.AddListener(listener, &RewardListener::OnRewarded);
        StepSeconds(0.1 + MobileAds::LOAD_SECONDS + 0.2);
    }
    /// Every audio source in the loaded scenes, with its enabled flag.
    std::vector<std::pair<AudioSource*, bool>> Sources() const {
        std::vector<AudioSource*> all;
        Engine::ForEachRoot([&](GameObject* r) {
            r->GetComponentsInChildren(all, true);
            return true;
        });
        std::vector<std::pair<AudioSource*, bool>> out;
        for (AudioSource* s : all) out.emplace_back(s, s->enabled());
        return out;
    }
    size_t EnabledCount() const {
        size_t n = 0;
        for (auto& [s, on] : Sources()) n += on;
        return n;
    }
    void WatchToTheEnd() { StepSeconds(MobileAds::COUNTDOWN_SECONDS + 0.2); }
    void CloseAd() {
        TapName("AdClose");
        Step(4);  // closed event, end of frame, StartAudio's frame, the last frame
    }

    GoogleMobileAdManager* ads = nullptr;
    RewardListener* listener = nullptr;
};

TEST_F(AdManagerTest, StartsTheSdkAndLoadsAVideoAndAnInterstitial) {
    StartAll();
    EXPECT_EQ(GoogleMobileAdManager::Instance, ads);
    EXPECT_TRUE(Logged("init reward ad"));
    EXPECT_TRUE(Logged("Loaded reward video"));
    EXPECT_TRUE(Logged("Interstial ad loaded"));
    EXPECT_TRUE(ads->IsRewardVideoLoaded());
    EXPECT_EQ(ads->interstitialAd->adUnitId(), ads->adUnitInterstial);
}

TEST_F(AdManagerTest, RewardThenCloseRaisesOnceAndGivesTheAudioBackAfterTheClose) {
    StartAll();
    auto before = Sources();
    ASSERT_GE(before.size(), 3u);
    const size_t enabled = EnabledCount();
    ads->ShowRewardBasedVideoAd();
    EXPECT_EQ(EnabledCount(), 0u) << "silenced at once";
    EXPECT_TRUE(Logged(Format("audio source count: {0}", enabled)));
    Step(2);
    EXPECT_TRUE(MobileAds::IsShowingFullScreenAd());

    WatchToTheEnd();
    EXPECT_EQ(listener->rewards, 1);
    EXPECT_TRUE(Logged("User will reward with: coins, amount: 1"));
    EXPECT_EQ(EnabledCount(), 0u) << "the reward comes with the audio still off";

    CloseAd();
    EXPECT_TRUE(Logged("reward video closed"));
    EXPECT_EQ(listener->rewards, 1);
    EXPECT_EQ(Sources(), before);
    EXPECT_FALSE(ads->IsRewardVideoLoaded());
    StepSeconds(MobileAds::LOAD_SECONDS + 0.1);
    EXPECT_TRUE(ads->IsRewardVideoLoaded()) << "the next video loads after a close";
}

TEST_F(AdManagerTest, CloseBeforeTheRewardRaisesNothingAndGivesTheAudioBack) {
    StartAll();
    auto before = Sources();
    ads->ShowRewardBasedVideoAd();
    StepSeconds(1);
    CloseAd();
    StepSeconds(MobileAds::COUNTDOWN_SECONDS);
    EXPECT_EQ(listener->rewards, 0);
    EXPECT_EQ(Sources(), before);
    EXPECT_TRUE(ads->IsRewardVideoLoaded());
}

TEST_F(AdManagerTest, ShowWithNothingLoadedTouchesNothing) {
    StartAll(true, true, false);
    ASSERT_FALSE(ads->IsRewardVideoLoaded());
    auto before = Sources();
    ads->ShowRewardBasedVideoAd();
    EXPECT_EQ(Sources(), before);
    Step(2);
    EXPECT_FALSE(MobileAds::IsShowingFullScreenAd());
    WatchToTheEnd();
    EXPECT_EQ(Sources(), before);
    EXPECT_EQ(listener->rewards, 0);
    EXPECT_FALSE(Logged("audio source count"));
}

TEST_F(AdManagerTest, HandlersAttachedOnceHoweverOftenTheSetUpRuns) {
    StartAll();
    ads->InitializeForRewardBasedVideoAd();
    ads->InitializeForRewardBasedVideoAd();
    StepSeconds(MobileAds::LOAD_SECONDS + 0.1);
    ads->ShowRewardBasedVideoAd();
    WatchToTheEnd();
    CloseAd();
    EXPECT_EQ(listener->rewards, 1);
    EXPECT_EQ(CountLogged("reward video closed"), 1u);
}

// A failed load is tried again after 2, 4, 8 ... seconds, never more than 60; once the network
// is back the next try loads a video, and a later failure starts the series again at 2 s.
TEST_F(AdManagerTest, FailedLoadsAreTriedAgainAfterAGrowingWait) {
    StartAll(true, true, false);
    EXPECT_TRUE(Logged("reward video failed to load"));
    EXPECT_TRUE(Logged("Interstial ad failed to loaded"));
    // Each try takes LOAD_SECONDS to fail: the waits add up to about 2+4+8+16+32+60+60 s.
    StepSeconds(2 + 4 + 8 + 16 + 32 + 60 + 60 + 8 * MobileAds::LOAD_SECONDS);
    std::vector<std::string> waits;
    for (const std::string& line : Log::Captured())
        if (line.rfind("reward video: next load in ", 0) == 0) waits.push_back(line.substr(27));
    EXPECT_EQ(waits, (std::vector<std::string>{"2 s", "4 s", "8 s", "16 s", "32 s", "60 s", "60 s", "60 s"}));
    EXPECT_FALSE(ads->IsRewardVideoLoaded());
    EXPECT_EQ(CountLogged("interstitial: next load in 60 s"), 3u) << "the interstitial is tried again the same way";

    MobileAds::SetFill(true);  // the network is back: the next try loads
    StepSeconds(60 + MobileAds::LOAD_SECONDS + 0.5);
    EXPECT_TRUE(ads->IsRewardVideoLoaded());
    EXPECT_EQ(CountLogged("init reward ad"), 1u) << "tried again by the retry, not by a new set-up";

    // A video watched, the next load fails: the wait starts at 2 s again.
    MobileAds::SetFill(false);
    ads->ShowRewardBasedVideoAd();
    WatchToTheEnd();
    CloseAd();
    StepSeconds(MobileAds::LOAD_SECONDS + 0.5);
    EXPECT_EQ(CountLogged("reward video: next load in 2 s"), 2u);
    MobileAds::SetFill(true);
    StepSeconds(2 + MobileAds::LOAD_SECONDS + 0.5);
    EXPECT_TRUE(ads->IsRewardVideoLoaded());
}

// The player's switches survive a video: only what was enabled is disabled and given back.
TEST_F(AdManagerTest, SwitchedOffSourcesStayOffAfterAVideo) {
    struct Case {
        bool sound, music;
    };
    for (Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(Format("sound {0} music {1}", c.sound, c.music));
        Engine::Reset();
        MobileAds::Reset();
        StartAll(true, true);
        sound->SetSoundStatus(c.sound);
        sound->SetMusicStatus(c.music);
        StepSeconds(0.6);
        ASSERT_EQ(music()->enabled(), c.music);
        auto before = Sources();
        ads->ShowRewardBasedVideoAd();
        WatchToTheEnd();
        CloseAd();
        EXPECT_EQ(Sources(), before);
        EXPECT_EQ(music()->enabled(), c.music);
        EXPECT_EQ(effects()->enabled(), c.sound);
        EXPECT_EQ(AudioSystem::IsSourcePlaying(music()->Id()), c.music);
    }
}

TEST_F(AdManagerTest, SourcesDestroyedDuringTheVideoAreSkipped) {
    StartAll();
    GameObject* extra = GameObject::Create("Jingle");
    extra->AddComponent<AudioSource>();
    ads->ShowRewardBasedVideoAd();
    Step(2);
    GameObject::Destroy(extra);
    GameObject::Destroy(sound->gameController->gameObject());  // the play scene's root goes too
    Step();
    WatchToTheEnd();
    CloseAd();
    EXPECT_FALSE(Logged("exception"));
    EXPECT_TRUE(music()->enabled());
    EXPECT_TRUE(effects()->enabled());
}

TEST_F(AdManagerTest, ASecondRequestDuringAShowDoesNotLoseTheAudio) {
    StartAll();
    auto before = Sources();
    ads->ShowRewardBasedVideoAd();
    ads->ShowRewardBasedVideoAd();
    Step();
    ads->ShowRewardBasedVideoAd();
    WatchToTheEnd();
    CloseAd();
    EXPECT_EQ(listener->rewards, 1);
    EXPECT_EQ(Sources(), before);
}

TEST_F(AdManagerTest, CallbackFormHandsTheRewardToItsCallbackOnlyForThatVideo) {
    StartAll();
    int calls = 0;
    std::string type;
    auto before = Sources();
    ads->ShowRewardBasedVideoAd([&](RewardedVideo&, const AdReward& r) {
        ++calls;
        type = r.type;
    });
    EXPECT_EQ(Sources(), before) << "this form leaves the audio alone";
    WatchToTheEnd();
    CloseAd();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(type, "coins");
    EXPECT_EQ(listener->rewards, 1);
    EXPECT_FALSE(ads->tempEventHandler);

    StepSeconds(MobileAds::LOAD_SECONDS + 0.1);
    ads->ShowRewardBasedVideoAd();
    WatchToTheEnd();
    CloseAd();
    EXPECT_EQ(calls, 1) << "detached at the close";
    EXPECT_EQ(listener->rewards, 2);
}

TEST_F(AdManagerTest, InterstitialShowsClosesAndLoadsTheNext) {
    StartAll();
    ASSERT_TRUE(ads->interstitialAd->IsLoaded());
    ads->ShowInterstialAd();
    Step(2);
    EXPECT_TRUE(Logged("Interstial ad is show"));
    CloseAd();
    EXPECT_TRUE(Logged("Interstial ad closed"));
    StepSeconds(MobileAds::LOAD_SECONDS + 0.1);
    EXPECT_TRUE(ads->interstitialAd->IsLoaded());
}

TEST_F(AdManagerTest, BannerShowsOnceLoaded) {
    StartAll();
    ads->ShowBannerAd(AdPosition::Bottom);
    EXPECT_FALSE(ads->bannerAdView->IsShown());
    StepSeconds(MobileAds::LOAD_SECONDS + 0.1);
    EXPECT_TRUE(ads->bannerAdView->IsShown());
}
}  // namespace
