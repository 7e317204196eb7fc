/*
 * Runs the mobile ads as a loop of SDK callbacks: a load request ends in a loaded event, which
 * resets the waits, or in a failed one, which schedules another request, and closing an ad asks
 * for its successor. Init starts the loop, but the ad objects come into being only when the SDK
 * reports that it is initialised, so the methods that show or release ads first test for them. The
 * audio-silencing show is a task that waits on isVideoFinished, the flag the close handler sets.
 * Banners stand apart: each request builds a new view, shown once it has loaded.
 */
#include "ads/GoogleMobileAdManager.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

GoogleMobileAdManager* GoogleMobileAdManager::Instance = nullptr;

// Members missing from this list take their header defaults, so a copy has a null rewardBasedVideo
// and no tempEventHandler until its own Init.
GoogleMobileAdManager::GoogleMobileAdManager(const GoogleMobileAdManager& other)
    : Cloneable<GoogleMobileAdManager>(other),
      adUnitRewardVideo(other.adUnitRewardVideo),
      adUnitInterstial(other.adUnitInterstial),
      adUnitBanner(other.adUnitBanner) {}

GoogleMobileAdManager::~GoogleMobileAdManager() {
    // The test keeps a copy that is destroyed from clearing the pointer to the manager still
    // running.
    if (Instance == this) Instance = nullptr;
}

void GoogleMobileAdManager::OnDestroy() {
    // The rewarded video comes from a static accessor and is not owned here, so listeners left on
    // it would point at a destroyed manager. The pointer is still null if the SDK never finished
    // initialising, and then nothing was attached.
    if (rewardBasedVideo) {
        RemoveRewardVideoEvent();
        // The per-call callback is a lambda, not one of the listed handlers, so
        // RemoveRewardVideoEvent does not reach it and its token is needed.
        if (tempEventHandler) rewardBasedVideo->onAdRewarded.RemoveListener(*tempEventHandler);
        tempEventHandler.reset();
    }
    if (Instance == this) Instance = nullptr;
}

void GoogleMobileAdManager::Init() {
    Instance = this;
    // Listeners added before Init are dropped with the old event, so callers subscribe after it.
    eventRewarded = Event<>();
    InitializeMobileAd();
}

void GoogleMobileAdManager::KeepAlive() { gameObject()->KeepAlive(); }

void GoogleMobileAdManager::InitializeMobileAd() {
    // The callback may run after the manager is gone. The Ref then yields null, where a captured
    // this would dangle.
    Ref<GoogleMobileAdManager> self(this);
    MobileAds::Initialize([self](const AdsInitStatus& status) {
        GoogleMobileAdManager* manager = self.Get();
        if (!manager) return;
        std::string adapters;
        // Two adapters a and b in states x and y give "a: x, b: y".
        for (const auto& [name, state] : status.adapters)
            adapters += (adapters.empty() ? "" : ", ") + name + ": " + state;
        Log::Info(Format("mobile ads initialized: {0}", adapters));
        manager->InitializeForRewardBasedVideoAd();
        manager->InitializeForInterstialAd();
    });
}

void GoogleMobileAdManager::InitializeForRewardBasedVideoAd() {
    Log::Info("init reward ad");
    rewardBasedVideo = &RewardedVideo::Instance();
    // This method runs again after each close. Without the removal, the second video would call
    // every handler twice and raise eventRewarded twice for one reward.
    RemoveRewardVideoEvent();
    RewardVideoEvent();
    rewardRetry_.task.Stop();  // this load is the one a waiting retry would have made
    RequestRewardVideo();
}

namespace {
// The manager's seven handlers of the rewarded video, listed once: attaching and detaching walk
// the same list, so the two can never disagree.
template <class Visit>
void ForEachRewardHandler(RewardedVideo& v, Visit visit) {
    using M = GoogleMobileAdManager;
    visit(v.onAdLoaded, &M::HandleRewardBasedVideoLoaded);
    visit(v.onAdFailedToLoad, &M::HandleRewardBasedVideoFailedToLoad);
    visit(v.onAdOpening, &M::HandleRewardBasedVideoOpened);
    visit(v.onAdStarted, &M::HandleRewardBasedVideoStarted);
    visit(v.onAdRewarded, &M::HandleRewardBasedVideoRewarded);
    visit(v.onAdClosed, &M::HandleRewardBasedVideoClosed);
    visit(v.onAdLeavingApplication, &M::HandleRewardBasedVideoLeftApplication);
}
}  // namespace

void GoogleMobileAdManager::RewardVideoEvent() {
    // The events carry different arguments (none, a message or a reward), hence the generic
    // lambda. rewardBasedVideo must be set before this runs.
    ForEachRewardHandler(*rewardBasedVideo, [this](auto& event, auto handler) { event.AddListener(this, handler); });
}

void GoogleMobileAdManager::RemoveRewardVideoEvent() {
    ForEachRewardHandler(*rewardBasedVideo, [this](auto& event, auto handler) { event.RemoveListener(this, handler); });
}

void GoogleMobileAdManager::RequestRewardVideo() { rewardBasedVideo->LoadAd(AdRequest::Empty(), adUnitRewardVideo); }

// The member pointer lets one coroutine serve both kinds of ad. Both parameters are taken by
// value, so they live on in the coroutine while it waits.
Task GoogleMobileAdManager::LoadAfter(double seconds, void (GoogleMobileAdManager::*load)()) {
    co_await WaitForSecondsRealtime(seconds);
    (this->*load)();
}

void GoogleMobileAdManager::RetryLater(Retry& retry, const char* what, void (GoogleMobileAdManager::*load)()) {
    // Failures in a row wait 2, 4, 8, 16, 32 and then 60 s, since doubling 32 would pass the
    // limit; further ones stay at 60.
    const double wait = retry.waits.Next();
    Log::Info(Format("{0}: next load in {1} s", what, wait));
    retry.task.Stop();
    retry.task = StartTask(LoadAfter(wait, load));
}

void GoogleMobileAdManager::InitializeForInterstialAd() {
    interstitialAd = std::make_unique<Interstitial>(adUnitInterstial);
    // Listeners go on before the request, so an outcome reported early is not missed.
    InterstialAdEvent();
    RequestInterstialAd();
}

void GoogleMobileAdManager::InterstialAdEvent() {
    Interstitial& ad = *interstitialAd;
    ad.onAdLoaded.AddListener(this, &GoogleMobileAdManager::HandleInterstialLoaded);
    ad.onAdFailedToLoad.AddListener(this, &GoogleMobileAdManager::HandleInterstialFailedToLoad);
    ad.onAdOpening.AddListener(this, &GoogleMobileAdManager::HandleInterstialOpened);
    ad.onAdClosed.AddListener(this, &GoogleMobileAdManager::HandleInterstialClosed);
    ad.onAdLeavingApplication.AddListener(this, &GoogleMobileAdManager::HandleInterstialLeftApplication);
}

void GoogleMobileAdManager::RequestInterstialAd() {
    if (interstitialAd) interstitialAd->LoadAd(AdRequest::WithTestDevice(Application::DeviceUniqueIdentifier()));
}

// False before the SDK is initialised as well as while a video loads. Both ways of showing rely on
// it as their null check.
bool GoogleMobileAdManager::IsRewardVideoLoaded() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void GoogleMobileAdManager::ShowRewardBasedVideoAd() {
    // A second request while one video is on its way would silence the already silenced sources
    // and lose the first list, so the music would never come back.
    if (showTask_.IsRunning()) {
        Log::Info("reward video already showing");
        return;
    }
    showTask_ = StartTask(IEShowRewardBasedVideoAd());
}

void GoogleMobileAdManager::ShowRewardBasedVideoAd(RewardHandler onAdRewarded) {
    // Without a loaded video the handler is neither kept nor called.
    if (!IsRewardVideoLoaded()) return;
    // At most one per-call callback is attached, so a reward never reaches the handler of an
    // earlier call.
    if (tempEventHandler) rewardBasedVideo->onAdRewarded.RemoveListener(*tempEventHandler);
    RewardedVideo* sender = rewardBasedVideo;
    tempEventHandler = rewardBasedVideo->onAdRewarded.AddListener(
        this, std::function<void(AdReward)>([sender, fn = std::move(onAdRewarded)](AdReward reward) {
            if (fn) fn(*sender, reward);
        }));
    rewardBasedVideo->Show();
}

void GoogleMobileAdManager::ShowInterstialAd() {
    if (interstitialAd && interstitialAd->IsLoaded()) interstitialAd->Show();
}

void GoogleMobileAdManager::ShowBannerAd(AdPosition position) { RequestBanner(position); }

void GoogleMobileAdManager::RequestBanner(AdPosition position) {
    // The assignment destroys the previous banner view, so there is one at a time.
    bannerAdView = std::make_unique<BannerView>(adUnitBanner, AdSize::Banner(), position);
    bannerAdView->onAdLoaded.RemoveListener(this, &GoogleMobileAdManager::HandleBannerLoaded);
    bannerAdView->onAdLoaded.AddListener(this, &GoogleMobileAdManager::HandleBannerLoaded);
    bannerAdView->LoadAd(AdRequest::Empty());
}

Task GoogleMobileAdManager::IEShowRewardBasedVideoAd() {
    // Cleared before the show: a true left by the previous video would end the wait below at once
    // and bring the sound back over the new video.
    isVideoFinished = false;
    if (!IsRewardVideoLoaded()) {
        co_await NextFrame();
        co_return;
    }
    // Waiting for the inner task ensures the sources are silent before the video appears.
    co_await WaitForTask(StartTask(StopAudio()));
    rewardBasedVideo->Show();
    co_await WaitUntil([this] { return isVideoFinished; });
    co_await EndOfFrame();
    co_await WaitForTask(StartTask(StartAudio()));
    co_await NextFrame();
}

Task GoogleMobileAdManager::StopAudio() {
    std::vector<AudioSource*> found;
    Engine::ForEachRoot([&](GameObject* root) {
        root->GetComponentsInChildren(found, true);
        return true;
    });
    // Only what is sounding-capable now is taken, so the video gives back exactly that: a source
    // the player switched off (music or effects) stays off after the video.
    audioSources.clear();
    // The list outlives this task and a scene may unload during the video, so it holds Refs; the
    // raw pointers in found are used only before the task first suspends.
    for (AudioSource* s : found)
        if (s->enabled()) audioSources.emplace_back(s);
    Log::Info(Format("audio source count: {0}", audioSources.size()));
    for (const Ref<AudioSource>& s : audioSources) s->SetEnabled(false);
    co_await NextFrame();
}

Task GoogleMobileAdManager::StartAudio() {
    // Sources whose scene went away during the video are gone; the others come back.
    for (const Ref<AudioSource>& s : audioSources)
        if (AudioSource* source = s.Get()) source->SetEnabled(true);
    audioSources.clear();
    co_await NextFrame();
}

// --- the SDK's events ---

void GoogleMobileAdManager::HandleRewardBasedVideoLoaded() {
    Log::Info("Loaded reward video");
    rewardRetry_.waits.Reset();
}

void GoogleMobileAdManager::HandleRewardBasedVideoFailedToLoad(std::string) {
    Log::Info("reward video failed to load");
    RetryLater(rewardRetry_, "reward video", &GoogleMobileAdManager::RequestRewardVideo);
}

void GoogleMobileAdManager::HandleRewardBasedVideoOpened() { Log::Info("reward vido opened"); }

void GoogleMobileAdManager::HandleRewardBasedVideoStarted() { Log::Info("reward video started"); }

void GoogleMobileAdManager::HandleRewardBasedVideoRewarded(AdReward reward) {
    Log::Info(Format("User will reward with: {0}, amount: {1}", reward.type, reward.amount));
    // Raised for both ways of showing, because a per-call handler listens to the same SDK event
    // beside this one.
    eventRewarded.Invoke();
}

void GoogleMobileAdManager::HandleRewardBasedVideoClosed() {
    Log::Info("reward video closed");
    // The waiting show task sees the flag and restores the audio itself; nothing is enabled from
    // here.
    isVideoFinished = true;
    // A video closed without a reward would otherwise leave its callback attached, and the next
    // video's reward would go to the wrong caller.
    if (tempEventHandler && rewardBasedVideo) rewardBasedVideo->onAdRewarded.RemoveListener(*tempEventHandler);
    tempEventHandler.reset();
    InitializeForRewardBasedVideoAd();
}

void GoogleMobileAdManager::HandleRewardBasedVideoLeftApplication() { Log::Info("reward video left game"); }

void GoogleMobileAdManager::HandleInterstialLoaded() {
    Log::Info("Interstial ad loaded");
    interstitialRetry_.waits.Reset();
}

void GoogleMobileAdManager::HandleInterstialFailedToLoad(std::string) {
    Log::Info("Interstial ad failed to loaded");
    RetryLater(interstitialRetry_, "interstitial", &GoogleMobileAdManager::RequestInterstialAd);
}

void GoogleMobileAdManager::HandleInterstialOpened() { Log::Info("Interstial ad is show"); }

void GoogleMobileAdManager::HandleInterstialClosed() {
    Log::Info("Interstial ad closed");
    // The request below replaces a waiting retry. The interstitial object and its listeners stay
    // in use, so InterstialAdEvent is not repeated.
    interstitialRetry_.task.Stop();
    RequestInterstialAd();
}

void GoogleMobileAdManager::HandleInterstialLeftApplication() { Log::Info("Interstial ad left game"); }

void GoogleMobileAdManager::HandleBannerLoaded() {
    // LoadAd alone displays nothing; the banner appears from here.
    if (bannerAdView) bannerAdView->Show();
}
