// Offscreen pictures: a small test canvas driven by a script that taps a button by name, and the
// test-ad overlay during a rewarded video's countdown. The PNGs are kept in the build folder
// (screenshots/) so they can be looked at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/ads/MobileAds.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/script/Script.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/Toast.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiShapes.h"
#include "tests/support/EngineTest.h"

namespace {

// The script's screenshot handler and PixelAt both go through this function, so a bare file name
// in a script and the same name in a check mean the same file. create_directories accepts a folder
// that is already there.
std::string ShotPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(SWITCHBACK_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The colour of one pixel of a PNG (x, y in the picture's pixels).
Color PixelAt(const std::string& file, int x, int y) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    // A picture that cannot be loaded reads as transparent black. The lower-bound checks in the
    // tests then fail, while an upper-bound check alone would still pass.
    if (!raw) return {0, 0, 0, 0};
    // RGBA32 fixes the byte order in memory as r, g, b, a, four bytes a pixel, whatever format the
    // PNG was loaded in.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    // Rows are pitch bytes apart, which can be more than width * 4. The coordinates are not
    // checked, so they must lie inside the picture.
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    Color c = Color::RGBA8(p[0], p[1], p[2], p[3]);
    SDL_FreeSurface(s);
    return c;
}

// Holds the click handlers of both test buttons. BuildTestCanvas must fill in swatch and status
// before a tap reaches OnPaint, which writes through them without a check.
struct Painter : Cloneable<Painter> {
    Ref<Image> swatch;
    Ref<Text> status;
    int taps = 0;
    void OnPaint() {
        ++taps;
        swatch->color = Color::RGBA8(46, 204, 113);
        status->text = "Tapped " + std::to_string(taps) + " time" + (taps == 1 ? "" : "s");
    }
    void OnWatch() { RewardedVideo::Instance().Show(); }
};

class UiScreens : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MobileAds::Reset();
        SdlOptions o;
        o.offscreen = true;
        backend = std::make_unique<SdlBackend>(o);
        Canvas::InstallRenderLayers();
        BuildTestCanvas();
    }
    void TearDown() override {
        MobileAds::Reset();
        backend.reset();
        EngineTest::TearDown();
    }
    GameObject* Button_(const char* name, GameObject* parent, const char* label, Color color) {
        GameObject* b = GameObject::Create(name, parent);
        b->AddComponent<RectTransform>()->sizeDelta = {640, 150};
        auto* img = b->AddComponent<Image>();
        img->color = color;
        ui_shapes::MakeRounded(*img, 40);
        b->AddComponent<Button>();
        GameObject* t = GameObject::Create("Label", b);
        t->AddComponent<RectTransform>()->Stretch();
        auto* text = t->AddComponent<Text>();
        text->text = label;
        text->font = Text::BOLD;
        text->fontSize = 56;
        return b;
    }
    void BuildTestCanvas() {
        GameObject* root = GameObject::Create("TestCanvas");
        root->AddComponent<Canvas>();
        GameObject* panel = GameObject::Create("Panel_Test", root);
        panel->AddComponent<RectTransform>()->Stretch();
        panel->AddComponent<Image>()->color = Color::RGBA8(30, 39, 52);
        GameObject* title = GameObject::Create("Title", panel);
        title->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 160}, {1000, 120});
        auto* tt = title->AddComponent<Text>();
        tt->text = "UI test canvas";
        tt->font = Text::BOLD;
        tt->fontSize = 80;
        GameObject* swatch = GameObject::Create("Swatch", panel);
        swatch->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 330}, {600, 400});
        auto* simg = swatch->AddComponent<Image>();
        simg->color = Color::RGBA8(231, 76, 60);
        ui_shapes::MakeRounded(*simg, 30);
        GameObject* status = GameObject::Create("Status", panel);
        status->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 780}, {1000, 100});
        auto* st = status->AddComponent<Text>();
        st->text = "Not tapped yet";
        st->fontSize = 52;
        st->color = Color::RGBA8(200, 208, 220);

        GameObject* column = GameObject::Create("Buttons", panel);
        column->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 1000}, {700, 600});
        auto* lg = column->AddComponent<LayoutGroup>();
        lg->spacing = {0, 60};
        painter = panel->AddComponent<Painter>();
        painter->swatch = simg;
        painter->status = st;
        Button_("ButtonPaint", column, "Paint it green", Color::RGBA8(52, 152, 219))
            ->GetComponent<Button>()
            ->onClick.AddListener(painter, &Painter::OnPaint);
        Button_("ButtonWatch", column, "Watch a video", Color::RGBA8(155, 89, 182))
            ->GetComponent<Button>()
            ->onClick.AddListener(painter, &Painter::OnWatch);
    }
    // Runs a script that ends with quit (at most 2000 frames), at `fps` fixed steps a second.
    int RunScript(const std::string& src, int fps = 60) {
        ScriptParse p = ParseScript(src);
        EXPECT_EQ(p.error, "");
        ScriptRunner runner(p.commands);
        runner.SetScreenshotHandler([](const std::string& file) {
            return SdlBackend::Instance()->SaveScreenshot(ShotPath(file)) ? std::string() : std::string("not written");
        });
        RunConfig cfg;
        cfg.maxFrames = 2000;
        cfg.fps = fps;
        cfg.beforeFrame = [&] { runner.BeforeFrame(); };
        backend->Run(cfg);
        EXPECT_EQ(runner.error(), "");
        return Application::ExitCode();
    }
    std::unique_ptr<SdlBackend> backend;
    Painter* painter = nullptr;
};

TEST_F(UiScreens, ScriptedTapByNameShowsItsEffect) {
    EXPECT_EQ(RunScript("frames 2\nscreenshot ui_before_tap.png\ntap Panel_Test/ButtonPaint\n"
                        "screenshot ui_after_tap.png\nquit"),
              0);
    EXPECT_EQ(painter->taps, 1);
    // the swatch's centre: reference (540, 530) at half size
    Color before = PixelAt(ShotPath("ui_before_tap.png"), 270, 265);
    Color after = PixelAt(ShotPath("ui_after_tap.png"), 270, 265);
    EXPECT_GT(before.r, 0.8f);
    EXPECT_LT(before.g, 0.4f);
    EXPECT_GT(after.g, 0.7f);
    EXPECT_LT(after.r, 0.3f);
}

TEST_F(UiScreens, RewardedVideoCountdownShowsTheTestAd) {
    RewardedVideo::Instance().LoadAd(AdRequest::Empty(), "test");
    // Seven seconds of script time in 0.1 s steps: the countdown runs on the fixed step, not the clock.
    EXPECT_EQ(RunScript("wait 1.2\ntap ButtonWatch\nwait 2\nscreenshot ui_test_ad.png\n"
                        "wait 3.5\nscreenshot ui_test_ad_rewarded.png\ntap AdClose\nframes 2\n"
                        "screenshot ui_test_ad_closed.png\nquit",
                        10),
              0);
    // The "Test Ad" badge (yellow) in the header's left part, the header below the top band (4% of
    // the height: 38 px of this half-size shot); the game canvas is back after close.
    Color badge = PixelAt(ShotPath("ui_test_ad.png"), 30, 38 + 42);
    EXPECT_GT(badge.r, 0.85f);
    EXPECT_GT(badge.g, 0.65f);
    EXPECT_LT(badge.b, 0.4f);
    Color back = PixelAt(ShotPath("ui_test_ad_closed.png"), 270, 265);
    EXPECT_GT(back.r, 0.8f);  // the red swatch again
    EXPECT_EQ(painter->taps, 0);
}

TEST_F(UiScreens, ToastOverTheCanvas) {
    EXPECT_EQ(RunScript("frames 1\nquit"), 0);  // builds the first frame
    // The first script ended with quit, and that request must be cleared before the backend can
    // run a second script.
    Application::ResetQuit();
    Toast::Show("Press back again to quit");
    EXPECT_EQ(RunScript("wait 0.5\nscreenshot ui_toast.png\nquit"), 0);
    // Output pixel (110, 830): 160 left of the centre and 130 above the bottom edge of the 540 x
    // 960 picture.
    Color pill = PixelAt(ShotPath("ui_toast.png"), 270 - 160, 960 - 130);
    EXPECT_LT(pill.r, 0.2f);  // the dark pill over the blue-grey panel
}

}  // namespace
