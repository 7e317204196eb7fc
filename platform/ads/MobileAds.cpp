#include "platform/ads/MobileAds.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiShapes.h"

namespace {
// Ticks the simulation once a frame, on the main thread.
class AdsDriver : public Cloneable<AdsDriver> {
public:
    void Update() override;
};
}  // namespace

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
    static AdsState& S() {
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
            AdsState& st = AdsState::S();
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
    GameObject* Driver() {
        if (!driver) {
            GameObject* g = GameObject::Create("MobileAdsSdk");
            g->AddComponent<AdsDriver>();
            g->KeepAlive();
            driver = g;
            driverMade = true;
        }
        return driver.Get();
    }
    void Later(double delay, std::function<void()> fn) {
        Driver();
        queue.push_back({Time::unscaledTime() + delay, std::move(fn)});
    }
    void Tick();
    void BuildFullScreen(bool rewarded);
    void CloseFullScreen();
};

AdsState& AdsState::Get() {
    static AdsState s;
    return s;
}

namespace {
constexpr Color BACKGROUND = Color::RGBA8(14, 17, 22);
constexpr Color HEADER = Color::RGBA8(27, 31, 39);
constexpr Color BADGE = Color::RGBA8(244, 197, 66);
constexpr Color VIDEO = Color::RGBA8(37, 99, 171);
constexpr Color ACCENT = Color::RGBA8(52, 168, 83);
constexpr Color LIGHT = Color::RGBA8(235, 238, 243);
constexpr Color MUTED = Color::RGBA8(150, 158, 170);

GameObject* Panel(const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, Color color, int radius = 0) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<RectTransform>()->Place(anchor, pos, size);
    auto* img = g->AddComponent<Image>();
    img->color = color;
    if (radius > 0) ui_shapes::MakeRounded(*img, radius);
    return g;
}

Text* Label(const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& s,
            float fontSize, Color color, bool bold = false) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<RectTransform>()->Place(anchor, pos, size);
    auto* t = g->AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->color = color;
    if (bold) t->font = Text::BOLD;
    return t;
}

std::string RewardText(const AdReward& r) {
    return FormatArg(r.amount) + " \xC3\x97 " + r.type;  // "1 × coins"
}

void AdsDriver::Update() { AdsState::S().Tick(); }
}  // namespace

void AdsState::Tick() {
    double now = Time::unscaledTime();
    if (rvShowing && !rvRewarded) {
        double left = MobileAds::COUNTDOWN_SECONDS - (now - rvShowStart);
        if (Slider* p = progress.Get()) p->SetValue(float(1 - std::max(0.0, left) / MobileAds::COUNTDOWN_SECONDS));
        if (left <= 1e-9) {
            rvRewarded = true;
            if (Text* t = countdown.Get()) t->text = "Reward granted";
            if (Text* t = status.Get()) t->text = "Reward earned (" + RewardText(reward) + "). Close the ad to go back.";
            AdReward r = reward;
            RewardedVideo::Instance().onAdRewarded.Invoke(r);
        } else if (Text* t = countdown.Get()) {
            t->text = "Reward in " + std::to_string(int(std::ceil(left - 1e-9))) + " s";
        }
    }
    // Deliver what is due, in the order it was asked for; callbacks may queue more.
    std::vector<Item> due;
    for (size_t i = 0; i < queue.size();) {
        if (queue[i].due <= now + 1e-9) {
            due.push_back(std::move(queue[i]));
            queue.erase(queue.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (auto& item : due) Engine::Guard("ads callback", item.fn);
}

void AdsState::BuildFullScreen(bool rewarded) {
    GameObject* root = GameObject::Create("TestAd");
    root->KeepAlive();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->overlay = true;
    canvas->modal = true;
    canvas->sortingOrder = 100;
    overlay = root;

    GameObject* bg = GameObject::Create("Background", root);
    bg->AddComponent<RectTransform>()->Stretch();
    bg->AddComponent<Image>()->color = BACKGROUND;

    GameObject* header = Panel("Header", root, {0.5f, 0}, {0, 0}, {0, 170}, HEADER);
    header->GetComponent<RectTransform>()->anchorMin = {0, 0};
    header->GetComponent<RectTransform>()->anchorMax = {1, 0};
    GameObject* badge = Panel("Badge", header, {0, 0.5f}, {40, 0}, {230, 84}, BADGE, 20);
    Label("Title", badge, {0.5f, 0.5f}, {0, 0}, {230, 84}, "Test Ad", 40, Color::RGBA8(20, 20, 20), true);
    Label("Advertiser", header, {0, 0.5f}, {300, 0}, {520, 84},
          rewarded ? "Rewarded video" : "Interstitial", 38, MUTED)->alignment = TextAnchor::MiddleLeft;

    GameObject* close = Panel("AdClose", root, {1, 0}, {-30, 25}, {120, 120}, Color{1, 1, 1, 0.16f}, 60);
    Label("X", close, {0.5f, 0.5f}, {0, -4}, {120, 120}, "\xC3\x97", 84, LIGHT);  // multiplication sign
    auto* closeBtn = close->AddComponent<Button>();
    closeBtn->onClick.AddListener(close, std::function<void()>([] { AdsState::S().CloseFullScreen(); }));

    GameObject* video = Panel("Video", root, {0.5f, 0.5f}, {0, -180}, {940, 940}, VIDEO, 40);
    Panel("Sun", video, {0.5f, 0.5f}, {0, -250}, {240, 240}, Color::RGBA8(255, 209, 102), 130);
    Panel("Hill", video, {0.5f, 1}, {0, -40}, {860, 200}, Color::RGBA8(46, 139, 87), 40);
    Label("Headline", video, {0.5f, 0.5f}, {0, -50}, {860, 90}, "Sample advertiser", 64, LIGHT, true);
    Label("Body", video, {0.5f, 0.5f}, {0, 50}, {820, 120},
          "This is a test ad. No real advertiser is shown.", 38, Color{1, 1, 1, 0.85f});

    if (rewarded) {
        countdown = Label("Countdown", root, {0.5f, 0.5f}, {0, 400}, {900, 90}, "Reward in 5 s", 60, LIGHT, true);
        GameObject* track = Panel("Progress", root, {0.5f, 0.5f}, {0, 480}, {800, 24}, Color{1, 1, 1, 0.15f}, 12);
        track->GetComponent<Image>()->raycastTarget = false;
        auto* slider = track->AddComponent<Slider>();
        GameObject* fill = Panel("Fill", track, {0, 0}, {0, 0}, {0, 0}, BADGE, 12);
        slider->fillRect = fill->GetComponent<RectTransform>();
        slider->SetValue(0);
        progress = slider;
        status = Label("Status", root, {0.5f, 0.5f}, {0, 570}, {900, 120},
                       "Watch to the end to earn the reward (" + RewardText(reward) + ").", 40, MUTED);
    } else {
        status = Label("Status", root, {0.5f, 0.5f}, {0, 450}, {900, 120}, "Close the ad to go back.", 40, MUTED);
    }

    GameObject* learn = Panel("AdLearnMore", root, {0.5f, 1}, {0, -120}, {700, 140}, ACCENT, 70);
    Label("Label", learn, {0.5f, 0.5f}, {0, 0}, {700, 140}, "Learn more", 52, LIGHT, true);
    auto* learnBtn = learn->AddComponent<Button>();
    learnBtn->onClick.AddListener(learn, std::function<void()>([rewarded] {
        AdsState& s = AdsState::S();
        Log::Info("ads: the test ad would open the advertiser's page now");
        if (rewarded) {
            s.Later(0, [] { RewardedVideo::Instance().onAdLeavingApplication.Invoke(); });
        } else if (uint64_t serial = s.shownInterstitial) {
            s.Later(0, [serial] {
                if (auto it = AdsState::S().interstitials.find(serial); it != AdsState::S().interstitials.end())
                    it->second->onAdLeavingApplication.Invoke();
            });
        }
    }));
}

void AdsState::CloseFullScreen() {
    if (GameObject* o = overlay.Get()) {
        o->SetActive(false);  // no longer modal from now on
        GameObject::Destroy(o);
    }
    overlay = nullptr;
    if (rvShowing) {
        rvShowing = false;
        Later(0, [] { RewardedVideo::Instance().onAdClosed.Invoke(); });
    }
    if (uint64_t serial = shownInterstitial) {
        shownInterstitial = 0;
        Later(0, [serial] {
            if (auto it = AdsState::S().interstitials.find(serial); it != AdsState::S().interstitials.end())
                it->second->onAdClosed.Invoke();
        });
    }
}

// --- MobileAds ---

void MobileAds::Initialize(std::function<void(const AdsInitStatus&)> onComplete) {
    AdsState& s = AdsState::S();
    s.Later(0.1, [fn = std::move(onComplete)] {
        AdsState::S().initialized = true;
        AdsInitStatus status;
        status.adapters["SimulatedAds"] = "ready";
        if (fn) fn(status);
    });
}
bool MobileAds::IsInitialized() { return AdsState::S().initialized; }
void MobileAds::SetFill(bool fill) { AdsState::Get().fill = fill; }
bool MobileAds::Fill() { return AdsState::Get().fill; }
void MobileAds::SetReward(AdReward reward) { AdsState::Get().reward = std::move(reward); }
bool MobileAds::IsShowingFullScreenAd() { return bool(AdsState::S().overlay); }

void MobileAds::Reset() {
    AdsState& s = AdsState::Get();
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
    AdsState& s = AdsState::S();
    if (s.rvLoading || s.rvShowing) return;
    s.rvLoading = true;
    s.Later(MobileAds::LOAD_SECONDS, [] {
        AdsState& st = AdsState::S();
        st.rvLoading = false;
        if (st.fill) {
            st.rvLoaded = true;
            RewardedVideo::Instance().onAdLoaded.Invoke();
        } else {
            RewardedVideo::Instance().onAdFailedToLoad.Invoke("No fill");
        }
    });
}

bool RewardedVideo::IsLoaded() const { return AdsState::S().rvLoaded; }

void RewardedVideo::Show() {
    AdsState& s = AdsState::S();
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
    AdsState& s = AdsState::S();
    serial_ = s.nextSerial++;
    s.interstitials[serial_] = this;
}

Interstitial::~Interstitial() {
    AdsState& s = AdsState::Get();
    s.interstitials.erase(serial_);
    if (s.shownInterstitial == serial_) s.shownInterstitial = 0;
}

void Interstitial::LoadAd(const AdRequest&) { AdsState::S().LoadLater(&AdsState::interstitials, *this); }

void Interstitial::Show() {
    AdsState& s = AdsState::S();
    if (!loaded_ || s.overlay) return;
    loaded_ = false;
    s.shownInterstitial = serial_;
    s.BuildFullScreen(false);
    uint64_t serial = serial_;
    s.Later(0, [serial] {
        if (auto it = AdsState::S().interstitials.find(serial); it != AdsState::S().interstitials.end())
            it->second->onAdOpening.Invoke();
    });
}

// --- BannerView ---

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {
    AdsState& s = AdsState::S();
    serial_ = s.nextSerial++;
    s.banners[serial_] = this;
}

BannerView::~BannerView() {
    AdsState::Get().banners.erase(serial_);
    if (auto* o = static_cast<GameObject*>(view_.Get())) GameObject::Destroy(o);
}

void BannerView::LoadAd(const AdRequest&) { AdsState::S().LoadLater(&AdsState::banners, *this); }

void BannerView::Show() {
    if (!loaded_) return;
    if (auto* o = static_cast<GameObject*>(view_.Get())) {
        o->SetActive(true);
        return;
    }
    GameObject* root = GameObject::Create("TestBanner");
    root->KeepAlive();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->overlay = true;
    canvas->sortingOrder = 50;
    // A phone is about 360 dp wide: 3 canvas units a dp on the 1080-wide reference.
    Vec2 size{float(size_.width) * 3, float(size_.height) * 3};
    Vec2 anchor{0.5f, 1};
    switch (position_) {
        case AdPosition::Top: anchor = {0.5f, 0}; break;
        case AdPosition::Bottom: anchor = {0.5f, 1}; break;
        case AdPosition::TopLeft: anchor = {0, 0}; break;
        case AdPosition::TopRight: anchor = {1, 0}; break;
        case AdPosition::BottomLeft: anchor = {0, 1}; break;
        case AdPosition::BottomRight: anchor = {1, 1}; break;
        case AdPosition::Center: anchor = {0.5f, 0.5f}; break;
    }
    GameObject* frame = Panel("Banner", root, anchor, {0, 0}, size, HEADER);
    GameObject* badge = Panel("Badge", frame, {0, 0.5f}, {16, 0}, {200, 70}, BADGE, 16);
    Label("Title", badge, {0.5f, 0.5f}, {0, 0}, {200, 70}, "Test Ad", 34, Color::RGBA8(20, 20, 20), true);
    Label("Text", frame, {0, 0.5f}, {240, 0}, {size.x - 260, 100},
          "Sample banner " + std::to_string(size_.width) + "x" + std::to_string(size_.height), 38, LIGHT)
        ->alignment = TextAnchor::MiddleLeft;
    view_ = root;
}

void BannerView::Hide() {
    if (auto* o = static_cast<GameObject*>(view_.Get())) o->SetActive(false);
}

bool BannerView::IsShown() const {
    auto* o = static_cast<GameObject*>(view_.Get());
    return o && o->activeSelf();
}
