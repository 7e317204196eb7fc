#pragma once
// A simulated mobile ads SDK with the interface a real binding would have: initialisation with a
// completion callback, one rewarded video object with seven events, interstitials, banner views
// at a screen position, and ad requests that may name test devices. This is the seam where a
// real SDK binding would go on Android.
//
// Simulation: a load answers after LOAD_SECONDS of real (unscaled) time, loaded when fill is on
// (the default, `--ads fill`) and failed to load ("No fill") when it is off. Showing a rewarded
// video puts a full-screen test-ad screen over everything; after COUNTDOWN_SECONDS of real time it
// grants the reward; its close button (object "AdClose") closes it at any time, before the
// countdown ends without a reward. While it is up it takes every tap (Input, EventSystem).
//
// Threads: every event and callback is delivered on the main thread, from the frame loop (a
// kept-alive driver object's Update), never inside the call that caused it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Event.h"

struct AdRequest {
    std::vector<std::string> testDevices;
    static AdRequest Empty() { return {}; }
    static AdRequest WithTestDevice(std::string deviceId) { return AdRequest{{std::move(deviceId)}}; }
};

struct AdReward {
    std::string type = "coins";
    double amount = 1;
};

struct AdsInitStatus {
    /// Adapter name -> "ready" (the simulation has one adapter).
    std::map<std::string, std::string> adapters;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    int width = 320, height = 50;  ///< density-independent pixels
    static constexpr AdSize Banner() { return {320, 50}; }
};

class MobileAds {
public:
    static constexpr double LOAD_SECONDS = 1.0;
    static constexpr double COUNTDOWN_SECONDS = 5.0;

    /// Starts the SDK; `onComplete` runs on a later frame with the status.
    static void Initialize(std::function<void(const AdsInitStatus&)> onComplete);
    static bool IsInitialized();
    /// Loads succeed (true, default) or fail with no fill.
    static void SetFill(bool fill);
    static bool Fill();
    /// A full-screen ad is up.
    static bool IsShowingFullScreenAd();
    /// Forgets all state (tests; the engine reset also ends it).
    static void Reset();
};

/// The SDK's one rewarded video object, shared by all requests.
class RewardedVideo {
public:
    static RewardedVideo& Instance();

    Event<> onAdLoaded;
    Event<std::string> onAdFailedToLoad;  ///< the error message
    Event<> onAdOpening;
    Event<> onAdStarted;
    Event<AdReward> onAdRewarded;
    Event<> onAdClosed;
    Event<> onAdLeavingApplication;

    /// Asks for a video; one load at a time (a load while loading or showing is ignored).
    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const;
    /// Shows the loaded video; without one nothing happens and nothing is raised.
    void Show();

private:
    RewardedVideo() = default;
};

class Interstitial {
public:
    explicit Interstitial(std::string adUnitId);
    ~Interstitial();
    Interstitial(const Interstitial&) = delete;
    Interstitial& operator=(const Interstitial&) = delete;

    Event<> onAdLoaded;
    Event<std::string> onAdFailedToLoad;
    Event<> onAdOpening;
    Event<> onAdClosed;
    Event<> onAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    /// Shows the loaded interstitial (a full-screen test ad that can be closed at once).
    void Show();
    const std::string& adUnitId() const { return adUnitId_; }

private:
    friend struct AdsState;
    std::string adUnitId_;
    bool loading_ = false, loaded_ = false;
    uint64_t serial_ = 0;
};

class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    Event<> onAdLoaded;
    Event<std::string> onAdFailedToLoad;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    /// Draws the loaded banner at its position (over the UI; taps on it do not reach the game's UI
    /// below).
    void Show();
    void Hide();
    bool IsShown() const;

private:
    friend struct AdsState;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool loading_ = false, loaded_ = false;
    uint64_t serial_ = 0;
    Ref<Object> view_;  // the banner's canvas object
};
