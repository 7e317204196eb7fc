#pragma once
// The game's single point of contact with the mobile ads SDK: it initialises the SDK, keeps one
// rewarded video and one interstitial loading or loaded, shows a rewarded video with every audio
// source silenced, and raises `eventRewarded` once for each reward earned (a world unlocks, a run
// revives). One instance, kept alive from the first main screen, reachable as `Instance`.
//
// A load that fails is tried again after a growing wait (LoadRetry), so one failure never leaves
// the rest of the session without a video.
//
// Ordering: a caller adds its listener to `eventRewarded` before ShowRewardBasedVideoAd() and
// removes it when it no longer wants rewards. The reward may arrive while the video is still up
// (audio still off); the audio comes back only after the video has closed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/MobileAds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"  // callers reach the manager's object through it

/// The wait before the next try of a load that failed: 2 s, then twice the last wait each time,
/// at most 60 s; a load that succeeds starts the series again.
class LoadRetry {
public:
    static constexpr double FIRST_SECONDS = 2.0;
    static constexpr double MAX_SECONDS = 60.0;
    /// The wait before the next try, one step longer than the last.
    double Next() {
        last_ = last_ <= 0 ? FIRST_SECONDS : (last_ * 2 > MAX_SECONDS ? MAX_SECONDS : last_ * 2);
        return last_;
    }
    void Reset() { last_ = 0; }

private:
    double last_ = 0;
};

class GoogleMobileAdManager : public Cloneable<GoogleMobileAdManager> {
public:
    /// A per-call reward callback: the SDK's rewarded video object and the reward.
    using RewardHandler = std::function<void(RewardedVideo& sender, const AdReward& reward)>;

    /// The initialised manager; null until Init.
    static GoogleMobileAdManager* Instance;

    GoogleMobileAdManager() = default;
    /// A copy takes the ad unit ids; SDK objects, handlers and state belong to the running one.
    GoogleMobileAdManager(const GoogleMobileAdManager& other);
    ~GoogleMobileAdManager() override;

    std::string adUnitRewardVideo;
    std::string adUnitInterstial;
    std::string adUnitBanner;
    RewardedVideo* rewardBasedVideo = nullptr;
    std::unique_ptr<Interstitial> interstitialAd;
    std::unique_ptr<BannerView> bannerAdView;
    bool isVideoFinished = false;
    /// The sources silenced for the video being shown.
    std::vector<Ref<AudioSource>> audioSources;
    /// The token of the per-call reward callback attached to the SDK, if one is.
    std::optional<Event<AdReward>::Token> tempEventHandler;
    Event<> eventRewarded;

    /// Once, right after creation: becomes Instance, starts a fresh eventRewarded and initialises
    /// the SDK (which then loads a rewarded video and an interstitial).
    void Init();
    /// Makes the manager's object survive scene loads.
    void KeepAlive();
    void InitializeMobileAd();
    /// Takes the SDK's rewarded video object, attaches the seven handlers (exactly once however
    /// often this runs) and loads a video.
    void InitializeForRewardBasedVideoAd();
    void InitializeForInterstialAd();
    void RequestRewardVideo();
    void RequestInterstialAd();
    /// The SDK has a rewarded video ready to show.
    bool IsRewardVideoLoaded() const;
    /// Shows the loaded video with the audio silenced; the reward arrives through eventRewarded.
    /// Without a loaded video nothing is shown, no source is touched and nothing is raised.
    void ShowRewardBasedVideoAd();
    /// Shows the loaded video and hands its reward to `onAdRewarded` (audio is left as it is).
    void ShowRewardBasedVideoAd(RewardHandler onAdRewarded);
    void ShowInterstialAd();
    void ShowBannerAd(AdPosition position);
    void RequestBanner(AdPosition position);

    void OnDestroy() override;

    // --- the SDK's events ---
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(std::string message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(AdReward reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();
    void HandleInterstialLoaded();
    void HandleInterstialFailedToLoad(std::string message);
    void HandleInterstialOpened();
    void HandleInterstialClosed();
    void HandleInterstialLeftApplication();
    void HandleBannerLoaded();

private:
    void RewardVideoEvent();
    void RemoveRewardVideoEvent();
    void InterstialAdEvent();
    /// The show behind ShowRewardBasedVideoAd(): silence, show, wait for the close, give back.
    Task IEShowRewardBasedVideoAd();
    /// Silences every source that is enabled now and keeps it in audioSources.
    Task StopAudio();
    /// Enables again the sources StopAudio took (those still in existence).
    Task StartAudio();
    /// Waits `seconds` of real time (ads run while the game's time stands still), then `load`.
    Task LoadAfter(double seconds, void (GoogleMobileAdManager::*load)());

    /// The retries of one kind of ad: the waits so far and the one waiting, if any.
    struct Retry {
        LoadRetry waits;
        TaskHandle task;
    };
    /// After a failed load of `what`: the next load by `load` after the next wait of `retry`,
    /// in place of one already waiting.
    void RetryLater(Retry& retry, const char* what, void (GoogleMobileAdManager::*load)());

    TaskHandle showTask_;
    Retry rewardRetry_, interstitialRetry_;
};
