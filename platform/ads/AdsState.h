#pragma once
// The simulated ads SDK's state, shared by the SDK (MobileAds.cpp) and the test ads it puts on
// screen (TestAdOverlay.cpp). Only those two files include this.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/ads/MobileAds.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

class GameObject;
class Slider;
class Text;

struct AdsState {
    bool fill = true;
    AdReward reward;
    bool initialized = false;
    bool driverMade = false;
    Ref<GameObject> driver;
    struct Item {
        double due;
        std::function<void()> fn;
    };
    std::vector<Item> queue;

    bool rvLoading = false, rvLoaded = false, rvShowing = false, rvRewarded = false;
    double rvShowStart = 0;
    uint64_t shownInterstitial = 0;  // serial of the interstitial on screen, 0: none
    Ref<GameObject> overlay;
    Ref<Text> countdown, status;
    Ref<Slider> progress;

    uint64_t nextSerial = 1;
    std::map<uint64_t, Interstitial*> interstitials;
    std::map<uint64_t, BannerView*> banners;

    static AdsState& Get();
    // Transient state goes with the engine (an Engine::Reset destroys the driver object).
    static AdsState& Current() {
        AdsState& s = Get();
        if (s.driverMade && !s.driver) s.ForgetRuntime();
        return s;
    }
    void ForgetRuntime() {
        initialized = false;
        driverMade = false;
        queue.clear();
        rvLoading = rvLoaded = rvShowing = rvRewarded = false;
        shownInterstitial = 0;
        for (auto& [_, i] : interstitials) i->loading_ = i->loaded_ = false;
        for (auto& [_, b] : banners) b->loading_ = b->loaded_ = false;
    }
    // Interstitials and banners load alike: after LOAD_SECONDS the ad (if it still exists) is
    // loaded with fill, or fails with "No fill".
    template <class Ad>
    void LoadLater(std::map<uint64_t, Ad*> AdsState::*registry, Ad& ad) {
        if (ad.loading_) return;
        ad.loading_ = true;
        uint64_t serial = ad.serial_;
        Later(MobileAds::LOAD_SECONDS, [registry, serial] {
            AdsState& st = AdsState::Current();
            auto it = (st.*registry).find(serial);
            if (it == (st.*registry).end()) return;
            Ad* a = it->second;
            a->loading_ = false;
            if (st.fill) {
                a->loaded_ = true;
                a->onAdLoaded.Invoke();
            } else {
                a->onAdFailedToLoad.Invoke("No fill");
            }
        });
    }
    /// The kept-alive object whose Update ticks the simulation (made on first use).
    GameObject* Driver();
    void Later(double delay, std::function<void()> fn) {
        Driver();
        queue.push_back({Time::unscaledTime() + delay, std::move(fn)});
    }
    void Tick();

    // The test ads on screen (TestAdOverlay.cpp).
    /// The full-screen test ad ("TestAd", modal, over everything) with its close button.
    void BuildFullScreen(bool rewarded);
    /// Takes the full-screen ad down and raises the closed event of what it showed.
    void CloseFullScreen();
    /// The rewarded video's countdown and progress with `left` seconds to go; `granted` when
    /// the reward has just been earned.
    void ShowCountdown(double left, bool granted);
    /// A banner's view ("TestBanner") of `size` at `position`.
    static GameObject* BuildBanner(AdSize size, AdPosition position);
};
