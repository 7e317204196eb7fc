/*
 * Runs the simulated ads as delayed callbacks around one shared AdsState. A load or show call
 * changes flags there and hands its answer to Later; the driver object's Update then calls Tick,
 * which moves the rewarded countdown on and runs the queued items that are due. Interstitials and
 * banners register under a serial number, so a queued answer can find out that its object is gone.
 * A show call does nothing until a load has been answered with success.
 */
#include "platform/ads/MobileAds.h"

#include "platform/ads/AdsState.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
// Ticks the simulation once a frame, on the main thread.
class AdsDriver : public Cloneable<AdsDriver> {
public:
    void Update() override { AdsState::Current().Tick(); }
};
}  // namespace

AdsState& AdsState::Get() {
    static AdsState s;
    return s;
}

GameObject* AdsState::Driver() {
    if (!driver) {
        GameObject* g = GameObject::Create("MobileAdsSdk");
        g->AddComponent<AdsDriver>();
        g->KeepAlive();
        driver = g;
        driverMade = true;
    }
    return driver.Get();
}

void AdsState::Tick() {
    double now = Time::unscaledTime();
    // Once rvRewarded is set this block is skipped, so one showing grants at most one reward and
    // its final text stays. Started at 10.0, a frame at 12.5 has 2.5 s left, and one at 15.0
    // grants.
    if (rvShowing && !rvRewarded) {
        double left = MobileAds::COUNTDOWN_SECONDS - (now - rvShowStart);
        // The tolerance absorbs rounding in the subtraction, so a frame that lands on the fifth
        // second grants there and not one frame later.
        const bool granted = left <= 1e-9;
        if (granted) rvRewarded = true;
        ShowCountdown(left, granted);
        if (granted) {
            // Listeners get a local copy, so a Reset made from one of them cannot change the value
            // being delivered.
            AdReward r = reward;
            RewardedVideo::Instance().onAdRewarded.Invoke(r);
        }
    }
    // Deliver what is due, in the order it was asked for; callbacks may queue more.
    std::vector<Item> due;
    // The index stays put after an erase because the next item moves into its place. With items
    // due at 1, 3 and 1 and now at 2, the first and third are taken in that order.
    for (size_t i = 0; i < queue.size();) {
        if (queue[i].due <= now + 1e-9) {
            due.push_back(std::move(queue[i]));
            queue.erase(queue.begin() + long(i));
        } else {
            ++i;
        }
    }
    // Runs from the local list, so a callback may queue or clear items without disturbing this
    // loop. Something queued here with delay 0 waits for the next Tick.
    for (auto& item : due) Engine::Guard("ads callback", item.fn);
}

// --- MobileAds ---

void MobileAds::Initialize(std::function<void(const AdsInitStatus&)> onComplete) {
    AdsState& s = AdsState::Current();
    s.Later(0.1, [fn = std::move(onComplete)] {
        // Set before `fn` runs, so the callback already sees IsInitialized as true.
        AdsState::Current().initialized = true;
        AdsInitStatus status;
        status.adapters["SimulatedAds"] = "ready";
        if (fn) fn(status);
    });
}
bool MobileAds::IsInitialized() { return AdsState::Current().initialized; }
void MobileAds::SetFill(bool fill) { AdsState::Get().fill = fill; }
bool MobileAds::Fill() { return AdsState::Get().fill; }
bool MobileAds::IsShowingFullScreenAd() { return bool(AdsState::Current().overlay); }

void MobileAds::Reset() {
    AdsState& s = AdsState::Get();
    // The objects are destroyed while the references still name them; clearing first would leave
    // them behind.
    if (GameObject* o = s.overlay.Get()) GameObject::Destroy(o);
    if (GameObject* d = s.driver.Get()) GameObject::Destroy(d);
    s.ForgetRuntime();
    s.overlay = nullptr;
    s.driver = nullptr;
    s.fill = true;
    s.reward = AdReward{};
}

// --- RewardedVideo ---

RewardedVideo& RewardedVideo::Instance() {
    static RewardedVideo v;
    return v;
}

void RewardedVideo::LoadAd(const AdRequest&, const std::string&) {
    AdsState& s = AdsState::Current();
    if (s.rvLoading || s.rvShowing) return;
    s.rvLoading = true;
    s.Later(MobileAds::LOAD_SECONDS, [] {
        AdsState& st = AdsState::Current();
        st.rvLoading = false;
        // Fill is read when the load answers, so a SetFill made during the wait decides the
        // result.
        if (st.fill) {
            st.rvLoaded = true;
            RewardedVideo::Instance().onAdLoaded.Invoke();
        } else {
            RewardedVideo::Instance().onAdFailedToLoad.Invoke("No fill");
        }
    });
}

bool RewardedVideo::IsLoaded() const { return AdsState::Current().rvLoaded; }

void RewardedVideo::Show() {
    AdsState& s = AdsState::Current();
    // The overlay test also covers an interstitial on screen, since both kinds share that one
    // slot.
    if (!s.rvLoaded || s.rvShowing || s.overlay) {
        Log::Info("ads: no rewarded video is loaded; nothing to show");
        return;
    }
    s.rvLoaded = false;  // a video is seen once
    s.rvShowing = true;
    s.rvRewarded = false;
    s.rvShowStart = Time::unscaledTime();
    s.BuildFullScreen(true);
    s.Later(0, [] {
        RewardedVideo::Instance().onAdOpening.Invoke();
        RewardedVideo::Instance().onAdStarted.Invoke();
    });
}

// --- Interstitial ---

Interstitial::Interstitial(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {
    AdsState& s = AdsState::Current();
    serial_ = s.nextSerial++;
    s.interstitials[serial_] = this;
}

Interstitial::~Interstitial() {
    AdsState& s = AdsState::Get();
    s.interstitials.erase(serial_);
    // Destroying an interstitial that is on screen leaves the screen up, but closing it then
    // raises no event.
    if (s.shownInterstitial == serial_) s.shownInterstitial = 0;
}

void Interstitial::LoadAd(const AdRequest&) { AdsState::Current().LoadLater(&AdsState::interstitials, *this); }

void Interstitial::Show() {
    AdsState& s = AdsState::Current();
    if (!loaded_ || s.overlay) return;
    loaded_ = false;
    s.shownInterstitial = serial_;
    s.BuildFullScreen(false);
    uint64_t serial = serial_;
    s.Later(0, [serial] {
        // Looks the object up again by serial, since it may have been destroyed after Show.
        if (auto it = AdsState::Current().interstitials.find(serial); it != AdsState::Current().interstitials.end())
            it->second->onAdOpening.Invoke();
    });
}

// --- BannerView ---

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {
    AdsState& s = AdsState::Current();
    serial_ = s.nextSerial++;
    s.banners[serial_] = this;
}

BannerView::~BannerView() {
    AdsState::Get().banners.erase(serial_);
    if (auto* o = static_cast<GameObject*>(view_.Get())) GameObject::Destroy(o);
}

void BannerView::LoadAd(const AdRequest&) { AdsState::Current().LoadLater(&AdsState::banners, *this); }

// The canvas is built on the first Show and kept; after a Hide it is only switched on again.
void BannerView::Show() {
    if (!loaded_) return;
    if (auto* o = static_cast<GameObject*>(view_.Get())) {
        o->SetActive(true);
        return;
    }
    view_ = AdsState::BuildBanner(size_, position_);
}

void BannerView::Hide() {
    if (auto* o = static_cast<GameObject*>(view_.Get())) o->SetActive(false);
}

bool BannerView::IsShown() const {
    auto* o = static_cast<GameObject*>(view_.Get());
    return o && o->activeSelf();
}
