// The test ads the simulated SDK puts on screen: the full-screen rewarded video or interstitial
// and the banner.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/AdsState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiShapes.h"

namespace {
constexpr Color BACKGROUND = Color::RGBA8(14, 17, 22);
constexpr Color HEADER = Color::RGBA8(27, 31, 39);
constexpr Color BADGE = Color::RGBA8(244, 197, 66);
constexpr Color VIDEO = Color::RGBA8(37, 99, 171);
constexpr Color ACCENT = Color::RGBA8(52, 168, 83);
constexpr Color LIGHT = Color::RGBA8(235, 238, 243);
constexpr Color MUTED = Color::RGBA8(150, 158, 170);

// Anchors are fractions of the parent with y running downwards: {0.5, 0} is the middle of the top
// edge and {1, 1} the bottom right corner. A radius of 0 keeps square corners.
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
}  // namespace

// Tick calls this every frame until the reward is granted, and once more in the granting frame.
// Each widget is skipped when its reference gives nothing.
void AdsState::ShowCountdown(double left, bool granted) {
    // With 2 s left of 5 the bar stands at 1 - 2/5 = 0.6. A late frame can make `left` negative;
    // the max then holds the bar at 1.
    if (Slider* p = progress.Get()) p->SetValue(float(1 - std::max(0.0, left) / MobileAds::COUNTDOWN_SECONDS));
    if (granted) {
        if (Text* t = countdown.Get()) t->text = "Reward granted";
        if (Text* t = status.Get()) t->text = "Reward earned (" + RewardText(reward) + "). Close the ad to go back.";
    } else if (Text* t = countdown.Get()) {
        // Rounds up, so 4.2 s left reads "5 s". The tiny subtraction keeps a rounding error just
        // above 3 from reading as 4. Since Tick grants at 1e-9 or less, the number here is at
        // least 1 and "0 s" does not appear.
        t->text = "Reward in " + std::to_string(int(std::ceil(left - 1e-9))) + " s";
    }
}

// Builds the one screen used by both ad kinds. It overwrites `overlay` without looking, so callers
// must have checked that no ad is up, as both Show methods do.
void AdsState::BuildFullScreen(bool rewarded) {
    GameObject* root = GameObject::Create("TestAd");
    root->KeepAlive();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->overlay = true;
    canvas->modal = true;
    // Banners use 50, so a full-screen ad is ordered above a banner that is still showing.
    canvas->sortingOrder = 100;
    // From here on IsShowingFullScreenAd is true and both Show methods refuse, until
    // CloseFullScreen or Reset clears the reference.
    overlay = root;

    GameObject* bg = GameObject::Create("Background", root);
    bg->AddComponent<RectTransform>()->Stretch();
    bg->AddComponent<Image>()->color = BACKGROUND;

    GameObject* header = Panel("Header", root, {0.5f, 0}, {0, 0}, {0, 170}, HEADER);
    // The anchors are spread from the left edge to the right one, so the width of 0 given above
    // means the full width of the parent, while the height stays 170.
    header->GetComponent<RectTransform>()->anchorMin = {0, 0};
    header->GetComponent<RectTransform>()->anchorMax = {1, 0};
    // The header and its close button sit below the band a notch or a status bar covers, like
    // every other top control.
    header->AddComponent<SafeAreaFit>()->top = true;
    GameObject* badge = Panel("Badge", header, {0, 0.5f}, {40, 0}, {230, 84}, BADGE, 20);
    Label("Title", badge, {0.5f, 0.5f}, {0, 0}, {230, 84}, "Test Ad", 40, Color::RGBA8(20, 20, 20), true);
    Label("Advertiser", header, {0, 0.5f}, {300, 0}, {520, 84}, rewarded ? "Rewarded video" : "Interstitial", 38, MUTED)
        ->alignment = TextAnchor::MiddleLeft;

    // A child of the root and not of the header, so it needs its own safe area fit below. The
    // offset of 25 centres it in the header: 25 + 120 + 25 = 170. A radius of 60, half its size,
    // makes it round.
    GameObject* close = Panel("AdClose", root, {1, 0}, {-30, 25}, {120, 120}, Color{1, 1, 1, 0.16f}, 60);
    Label("X", close, {0.5f, 0.5f}, {0, -4}, {120, 120}, "\xC3\x97", 84, LIGHT);  // multiplication sign
    auto* fit = close->AddComponent<SafeAreaFit>();
    fit->top = true;
    fit->gap = 25;
    auto* closeBtn = close->AddComponent<Button>();
    // The handler captures nothing and asks for the current state at the click, so it holds no
    // reference that could go stale.
    closeBtn->onClick.AddListener(close, std::function<void()>([] { AdsState::Current().CloseFullScreen(); }));

    GameObject* video = Panel("Video", root, {0.5f, 0.5f}, {0, -180}, {940, 940}, VIDEO, 40);
    Panel("Sun", video, {0.5f, 0.5f}, {0, -250}, {240, 240}, Color::RGBA8(255, 209, 102), 130);
    Panel("Hill", video, {0.5f, 1}, {0, -40}, {860, 200}, Color::RGBA8(46, 139, 87), 40);
    Label("Headline", video, {0.5f, 0.5f}, {0, -50}, {860, 90}, "Sample advertiser", 64, LIGHT, true);
    Label("Body", video, {0.5f, 0.5f}, {0, 50}, {820, 120}, "This is a test ad. No real advertiser is shown.", 38,
          Color{1, 1, 1, 0.85f});

    if (rewarded) {
        // The 5 is written out to match COUNTDOWN_SECONDS and must change with it. It shows only
        // until the next Tick writes the computed number.
        countdown = Label("Countdown", root, {0.5f, 0.5f}, {0, 400}, {900, 90}, "Reward in 5 s", 60, LIGHT, true);
        GameObject* track = Panel("Progress", root, {0.5f, 0.5f}, {0, 480}, {800, 24}, Color{1, 1, 1, 0.15f}, 12);
        // Takes the track's image out of pointer hits; ShowCountdown moves the slider from code.
        track->GetComponent<Image>()->raycastTarget = false;
        auto* slider = track->AddComponent<Slider>();
        GameObject* fill = Panel("Fill", track, {0, 0}, {0, 0}, {0, 0}, BADGE, 12);
        // Given to the slider before the first SetValue, so that value already has a rectangle to
        // act on. The fill has no size of its own.
        slider->fillRect = fill->GetComponent<RectTransform>();
        slider->SetValue(0);
        progress = slider;
        status = Label("Status", root, {0.5f, 0.5f}, {0, 570}, {900, 120},
                       "Watch to the end to earn the reward (" + RewardText(reward) + ").", 40, MUTED);
    } else {
        // An interstitial sets neither `countdown` nor `progress`. Tick reaches ShowCountdown only
        // while a rewarded video is showing, so they are not needed here.
        status = Label("Status", root, {0.5f, 0.5f}, {0, 450}, {900, 120}, "Close the ad to go back.", 40, MUTED);
    }

    GameObject* learn = Panel("AdLearnMore", root, {0.5f, 1}, {0, -120}, {700, 140}, ACCENT, 70);
    Label("Label", learn, {0.5f, 0.5f}, {0, 0}, {700, 140}, "Learn more", 52, LIGHT, true);
    auto* learnBtn = learn->AddComponent<Button>();
    // `rewarded` is captured by value because this function has long returned when the button is
    // tapped. The ad stays open after the tap.
    learnBtn->onClick.AddListener(learn, std::function<void()>([rewarded] {
                                      AdsState& s = AdsState::Current();
                                      Log::Info("ads: the test ad would open the advertiser's page now");
                                      if (rewarded) {
                                          s.Later(0, [] { RewardedVideo::Instance().onAdLeavingApplication.Invoke(); });
                                      } else if (uint64_t serial = s.shownInterstitial) {
                                          // The serial is copied because shownInterstitial may be
                                          // 0 again when the item runs, for instance after a close
                                          // in the same frame. The lookup then drops the event if
                                          // the interstitial has been destroyed.
                                          s.Later(0, [serial] {
                                              if (auto it = AdsState::Current().interstitials.find(serial);
                                                  it != AdsState::Current().interstitials.end())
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
    // Cleared before the close events are delivered, so a listener of onAdClosed can show the next
    // ad at once.
    overlay = nullptr;
    if (rvShowing) {
        // This stops the countdown in Tick: closed after 3 s, the remaining 2 s are never counted
        // and no reward comes. A reward already granted was raised inside Tick, so it always
        // precedes onAdClosed.
        rvShowing = false;
        Later(0, [] { RewardedVideo::Instance().onAdClosed.Invoke(); });
    }
    if (uint64_t serial = shownInterstitial) {
        // Reset to 0, which stands for none, while the local copy carries the serial into the
        // queued event.
        shownInterstitial = 0;
        Later(0, [serial] {
            if (auto it = AdsState::Current().interstitials.find(serial); it != AdsState::Current().interstitials.end())
                it->second->onAdClosed.Invoke();
        });
    }
}

// Keeps nothing in AdsState: the caller holds the returned root, and BannerView hides, shows and
// destroys it. Unlike the full-screen ad, the canvas is not set modal here.
GameObject* AdsState::BuildBanner(AdSize size_, AdPosition position_) {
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
    // A 320x50 banner gives a frame of 960 by 150 units. The zero offset leaves it flush with the
    // edge or corner its anchor names.
    GameObject* frame = Panel("Banner", root, anchor, {0, 0}, size, HEADER);
    GameObject* badge = Panel("Badge", frame, {0, 0.5f}, {16, 0}, {200, 70}, BADGE, 16);
    Label("Title", badge, {0.5f, 0.5f}, {0, 0}, {200, 70}, "Test Ad", 34, Color::RGBA8(20, 20, 20), true);
    // The text starts at 240, clear of the badge that ends at 16 + 200 = 216. At a width of 960 it
    // is 700 wide and ends at 940, 20 short of the right edge.
    Label("Text", frame, {0, 0.5f}, {240, 0}, {size.x - 260, 100},
          "Sample banner " + std::to_string(size_.width) + "x" + std::to_string(size_.height), 38, LIGHT)
        ->alignment = TextAnchor::MiddleLeft;
    return root;
}
