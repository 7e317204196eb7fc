// A small scene of tiles and sprites rendered offscreen to a PNG, checked at chosen pixels.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Tilemap.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/support/EngineTest.h"
#include "tests/support/PngShot.h"

namespace {
std::shared_ptr<Picture> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return Picture::FromPixels(w, h, std::move(px));
}

void ExpectColour(const PngShot& png, int x, int y, int r, int g, int b, const char* what) {
    SDL_Color c = png.At(x, y);
    EXPECT_NEAR(c.r, r, 3) << what << " at " << x << "," << y;
    EXPECT_NEAR(c.g, g, 3) << what << " at " << x << "," << y;
    EXPECT_NEAR(c.b, b, 3) << what << " at " << x << "," << y;
}
}  // namespace

class OffscreenTest : public EngineTest {};

TEST_F(OffscreenTest, RendersTilesAndSpritesInOrderToAPng) {
    std::string file = dataDir + "/shot.png";
    SdlOptions o;
    o.offscreen = true;
    o.width = 200;
    o.height = 400;
    o.screenshotAtExit = file;
    SdlBackend backend(o);
    EXPECT_EQ(Input::ScreenSize(), (Vec2{200, 400}));

    // 10 world units high: 40 px a unit, centre (100, 200).
    GameObject* cg = GameObject::Create("Main Camera");
    cg->tag = "MainCamera";
    cg->localPosition = {0, 0, -10};
    auto* cam = cg->AddComponent<Camera>();
    cam->orthographicSize = 5;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString("#203040", cam->backgroundColor));

    // A track along x: green tiles of scale 2 at x = -2, 0, 2 (covering -3..3), y = -3.
    GameObject* mg = GameObject::Create("level_0");
    mg->localPosition = {0, -3, 0};
    auto* map = mg->AddComponent<Tilemap>();
    mg->AddComponent<TilemapRenderer>()->sortingOrder = 0;
    auto green = TileBase::Make("BaseTile", Solid(8, 8, 0, 200, 0));
    for (int x : {-2, 0, 2}) {
        map->SetCellTransform({x, 0, 0}, 0, 2);
        map->SetTile({x, 0, 0}, green);
    }
    // A red 1x1 sprite above the tiles at (0, -3), and a half-transparent white one at (0, 2).
    auto* red = GameObject::Create("red")->AddComponent<Sprite>();
    red->picture = Solid(100, 100, 255, 0, 0);
    red->sortingOrder = 5;
    red->gameObject()->localPosition = {0, -3, 0};
    auto* white = GameObject::Create("white")->AddComponent<Sprite>();
    white->picture = Solid(100, 100, 255, 255, 255);
    white->color = {1, 1, 1, 0.5f};
    white->gameObject()->localPosition = {0, 2, 0};
    white->gameObject()->localScale = {2, 2, 1};
    // A missing picture: nothing drawn, one log line.
    auto* missing = GameObject::Create("missing")->AddComponent<Sprite>();
    missing->picture = Picture::Load("Sprites/does_not_exist");

    RunConfig cfg;
    cfg.maxFrames = 3;
    backend.Run(cfg);
    ASSERT_TRUE(std::filesystem::exists(file));
    KeepShot(file, "offscreen_scene.png");
    PngShot png(file);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 200);
    EXPECT_EQ(png.height(), 400);
    ExpectColour(png, 5, 5, 0x20, 0x30, 0x40, "clear colour");
    ExpectColour(png, 100, 320, 255, 0, 0, "red sprite over the tiles");
    ExpectColour(png, 40, 320, 0, 200, 0, "tile left of the sprite");
    ExpectColour(png, 170, 300, 0, 200, 0, "tile on the right");
    ExpectColour(png, 100, 363, 0x20, 0x30, 0x40, "below the tiles (which reach 1.5 px past their edge)");
    ExpectColour(png, 100, 120, (255 + 0x20) / 2, (255 + 0x30) / 2, (255 + 0x40) / 2, "half white");
    EXPECT_EQ(CountLogged("Sprites/does_not_exist"), 1u);

    // On demand: the next frame is written, here with the camera turned so the track stands up.
    std::string second = dataDir + "/turned.png";
    EXPECT_TRUE(SdlBackend::RequestScreenshot(second));
    EXPECT_TRUE(SdlBackend::ScreenshotPending());
    cg->localEulerAngles = {0, 0, 90};
    cg->localPosition = {0, -3, -10};
    cfg.maxFrames = 1;
    backend.Run(cfg);
    EXPECT_FALSE(SdlBackend::ScreenshotPending());
    PngShot turned(second);
    ASSERT_TRUE(turned.ok());
    ExpectColour(turned, 100, 200, 255, 0, 0, "red at the centre");
    ExpectColour(turned, 100, 300, 0, 200, 0, "track now runs vertically");
    ExpectColour(turned, 170, 200, 0x20, 0x30, 0x40, "clear beside the track");
    KeepShot(second, "offscreen_turned.png");
}

TEST_F(OffscreenTest, ScreenshotWithoutBackendIsRefused) {
    EXPECT_FALSE(SdlBackend::RequestScreenshot(dataDir + "/x.png"));
}

// A window run needs a display: an X driver without DISPLAY fails to start, and the drivers SDL
// falls back to (offscreen, dummy) show nothing, so they are refused too.
TEST_F(OffscreenTest, WindowWithoutADisplayFailsWithOneClearLine) {
    std::string old = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    for (const char* driver : {"x11", "offscreen", "dummy"}) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        SdlOptions o;  // a window
        try {
            SdlBackend b(o);
            ADD_FAILURE() << "a window opened without a display, driver " << driver;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "no display: run with --offscreen or --headless") << driver;
        }
        EXPECT_EQ(SdlBackend::Instance(), nullptr) << driver;
    }
    if (old.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", old.c_str(), 1);
    if (!oldDisplay.empty()) setenv("DISPLAY", oldDisplay.c_str(), 1);
    // --offscreen still works whatever the environment says.
    SdlOptions off;
    off.offscreen = true;
    EXPECT_NO_THROW(SdlBackend b(off));
}

// An offscreen run is never in the background: its driver's start-up window events are no pause.
TEST_F(OffscreenTest, OffscreenRunReportsNoPause) {
    SdlOptions o;
    o.offscreen = true;
    SdlBackend b(o);
    RunConfig cfg;
    cfg.maxFrames = 5;
    b.Run(cfg);
    EXPECT_FALSE(Logged("application paused"));
    EXPECT_FALSE(Logged("application resumed"));
    EXPECT_FALSE(Application::paused());
}

// Going to the background pauses the game loop, the audio and tells the game; coming back
// resumes all three. While away no frame runs.
TEST_F(OffscreenTest, BackgroundPausesAudioAndFramesUntilTheAppReturns) {
    AudioSystem::Init(false);
    SdlOptions o;
    o.offscreen = true;
    SdlBackend b(o);
    std::vector<std::string> seen;  // what the game was told, with the audio state at that moment
    GameObject* listener = GameObject::Create("PauseListener");
    Application::onPause().AddListener(listener, std::function<void(bool)>([&](bool p) {
                                           seen.push_back(std::string(p ? "paused" : "resumed") +
                                                          (AudioSystem::Paused() ? " audio off" : " audio on"));
                                       }));
    int frames = 0;
    std::thread comeBack;
    RunConfig cfg;
    cfg.maxFrames = 6;
    cfg.beforeFrame = [&] {
        if (++frames != 3) return;
        SDL_Event e{};
        e.type = SDL_APP_DIDENTERBACKGROUND;
        SDL_PushEvent(&e);
        comeBack = std::thread([] {
            SDL_Delay(250);
            SDL_Event f{};
            f.type = SDL_APP_DIDENTERFOREGROUND;
            SDL_PushEvent(&f);
        });
    };
    uint64_t before = Time::frameCount();
    b.Run(cfg);
    if (comeBack.joinable()) comeBack.join();
    EXPECT_EQ(seen, (std::vector<std::string>{"paused audio off", "resumed audio on"}));
    EXPECT_FALSE(AudioSystem::Paused());
    EXPECT_EQ(Time::frameCount() - before, 6u);  // the time away ran no frame
    AudioSystem::Shutdown();
}

// Neighbouring tiles under a turned camera leave no hairline between them: every pixel along the
// shared edges of a 5 x 3 block of the track's opaque straight tiles (some cells turned) is
// track-coloured, at the play camera's 45 degrees and at other angles, sizes and positions.
TEST_F(OffscreenTest, TurnedCameraLeavesNoSeamBetweenTiles) {
    SdlOptions o;
    o.offscreen = true;
    o.width = 540;
    o.height = 960;
    SdlBackend backend(o);
    GameObject* cg = GameObject::Create("Main Camera");
    cg->tag = "MainCamera";
    auto* cam = cg->AddComponent<Camera>();
    cam->orthographicSize = 13.7f;  // not a whole number of pixels a unit
    cam->backgroundColor = Color::RGBA8(0x2E, 0x86, 0xAB);
    auto straight = Picture::Load("Sprites/Tiles/straight");
    ASSERT_TRUE(straight);
    auto kind = TileBase::Make("straight", straight);
    GameObject* mg = GameObject::Create("level_0");
    auto* map = mg->AddComponent<Tilemap>();
    mg->AddComponent<TilemapRenderer>();
    for (int i = -2; i <= 2; ++i)
        for (int j = -1; j <= 1; ++j) {
            map->SetCellTransform({4 * i, 4 * j, 0}, 90.f * float((i + j + 4) % 4), 4);  // turned cells too
            map->SetTile({4 * i, 4 * j, 0}, kind);
        }
    for (float size : {8.f, 13.7f})
        for (float shift : {0.f, 0.37f})
            for (float angle : {45.f, 17.f, 30.f}) {
                cam->orthographicSize = size;
                cg->localEulerAngles = {0, 0, angle};
                cg->localPosition = {shift, shift * 0.7f, -10};
                std::string file = dataDir + "/seams.png";
                backend.RenderOnce();
                ASSERT_TRUE(backend.SaveScreenshot(file));
                KeepShot(file, "seams_" + std::to_string(int(angle)) + "_" + std::to_string(int(size)) + ".png");
                PngShot png(file);
                ASSERT_TRUE(png.ok());
                int checked = 0, off = 0;
                auto check = [&](Vec3 world) {
                    Vec2 s = cam->WorldToScreenPoint(world);
                    int x = int(std::floor(s.x)), y = int(std::floor(s.y));
                    if (x < 0 || y < 0 || x + 1 >= 540 || y + 1 >= 960) return;
                    for (int dy = 0; dy <= 1; ++dy)
                        for (int dx = 0; dx <= 1; ++dx) {
                            SDL_Color c = png.At(x + dx, y + dy);
                            ++checked;
                            if (std::abs(c.r - 0xF4) > 10 || std::abs(c.g - 0xEC) > 10 || std::abs(c.b - 0xE1) > 10) {
                                if (off++ < 5)
                                    ADD_FAILURE() << "seam at " << x + dx << "," << y + dy << " (" << int(c.r) << ","
                                                  << int(c.g) << "," << int(c.b) << "), angle " << angle;
                            }
                        }
                };
                // Vertical edges at x = -6, -2, 2, 6 and horizontal ones at y = -2, 2, away from the block's rim.
                for (float t = -5.5f; t <= 5.5f; t += 0.05f) {
                    for (float ex : {-6.f, -2.f, 2.f, 6.f}) check({ex, t * 0.5f, 0});
                    for (float ey : {-2.f, 2.f}) check({t * 1.6f, ey, 0});
                }
                EXPECT_GT(checked, 1000);
                EXPECT_EQ(off, 0) << "angle " << angle;
            }
}

// Pictures far over 2048 px (the 4000 px play background, the 1200 px start disc at a high
// density) drawn turned and partly outside the view: sampled down to a texture the software
// renderer handles, so they draw their own colours, with no stripes and no crash.
// A big two-coloured picture mostly outside the view, under a turned and an upright camera, on a
// small and a large output: every pixel is one of its two colours, nothing sampled elsewhere.
TEST_F(OffscreenTest, BigPicturesPartlyOutsideShowTheirOwnColours) {
    struct Case {
        float degrees;
        int width, height;
        std::vector<int> sizes;
    };
    for (const Case& k : {Case{45, 540, 960, {4000, 2048}}, Case{0, 540, 960, {2000}}, Case{0, 1080, 1920, {2000}},
                          Case{45, 1080, 1920, {2000}}}) {
        SCOPED_TRACE(Format("{0} degrees, {1}x{2}", k.degrees, k.width, k.height));
        SdlOptions o;
        o.offscreen = true;
        o.width = k.width;
        o.height = k.height;
        SdlBackend backend(o);
        GameObject* cg = GameObject::Create("Main Camera");
        cg->tag = "MainCamera";
        cg->localEulerAngles = {0, 0, k.degrees};
        auto* cam = cg->AddComponent<Camera>();
        cam->orthographicSize = 8;
        cam->backgroundColor = Color::RGBA8(0, 0, 0);
        for (int size : k.sizes) {
            // Left half orange, right half teal; a transparent border of 10 px.
            std::vector<uint8_t> px(size_t(size) * size * 4, 0);
            for (int y = 10; y < size - 10; ++y)
                for (int x = 10; x < size - 10; ++x) {
                    uint8_t* p = &px[(size_t(y) * size + x) * 4];
                    bool left = x < size / 2;
                    p[0] = left ? 240 : 0;
                    p[1] = left ? 140 : 170;
                    p[2] = left ? 20 : 160;
                    p[3] = 255;
                }
            auto pic = Picture::FromPixels(size, size, std::move(px), "big");
            pic->pixelsPerUnit = size / 40.f;  // 40 units across, like the play background
            GameObject* g = GameObject::Create("Background");
            g->localPosition = {4, 0, 0};  // 40 x 40 units around the 16-unit view: most of it outside
            auto* s = g->AddComponent<Sprite>();
            s->picture = pic;
            std::string file = dataDir + "/big.png";
            std::string name = Format("big_{0}_{1}x{2}_{3}.png", size, k.width, k.height, int(k.degrees));
            backend.RenderOnce();
            ASSERT_TRUE(backend.SaveScreenshot(file));
            KeepShot(file, name);
            PngShot png(file);
            ASSERT_TRUE(png.ok());
            // Every pixel is one of the two halves (or their shared edge): nothing sampled elsewhere.
            int orange = 0, teal = 0, other = 0;
            for (int y = 0; y < k.height; ++y)
                for (int x = 0; x < k.width; ++x) {
                    SDL_Color c = png.At(x, y);
                    if (std::abs(c.r - 240) < 8 && std::abs(c.g - 140) < 8 && std::abs(c.b - 20) < 8)
                        ++orange;
                    else if (c.r < 8 && std::abs(c.g - 170) < 8 && std::abs(c.b - 160) < 8)
                        ++teal;
                    else
                        ++other;
                }
            int area = k.width * k.height, edge = 3 * (k.width + k.height);
            EXPECT_GT(orange, area / 10) << size;
            EXPECT_GT(teal, area / 30) << size;
            EXPECT_LT(other, edge) << size;  // only along the halves' shared edge (about 1 px wide)
            // The world point left of the picture's centre is orange, right of it teal.
            Vec2 l = cam->WorldToScreenPoint({0, 0, 0}), r = cam->WorldToScreenPoint({4.3f, 0, 0});
            ExpectColour(png, int(l.x), int(l.y), 240, 140, 20, "left half");
            ExpectColour(png, int(r.x), int(r.y), 0, 170, 160, "right half");
            GameObject::Destroy(g);
            Engine::Frame(0);
        }
        GameObject::Destroy(cg);
        Engine::Frame(0);
    }
}

// Slices of one see-through picture drawn side by side at fractional output positions (a
// nine-sliced button at any screen size) cover every pixel exactly once: no gap shows the
// background, no overlap blends twice.
TEST_F(OffscreenTest, SlicesThatMeetLeaveNoLine) {
    SdlOptions o;
    o.offscreen = true;
    o.width = 200;
    o.height = 120;
    SdlBackend backend(o);
    auto pic = Solid(30, 30, 250, 250, 250);
    std::vector<uint8_t> px(30 * 30 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 250, px[i + 3] = 128;
    pic->SetPixels(30, 30, px);
    for (float scale : {1.f, 0.37f, 2.3f}) {
        SCOPED_TRACE(Format("scale {0}", scale));
        int token = Renderer::AddLayer(Renderer::UI, [&](Renderer& r) {
            // Source cut at 10 and 20; destination cut at uneven fractions.
            float sx[4] = {0, 10, 20, 30}, dx[4] = {10.3f, 10.3f + 10 * scale + 0.37f, 150.55f, 180.8f};
            float dy[4] = {7.6f, 7.6f + 10 * scale + 0.29f, 90.45f, 101.2f};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    Rect src{sx[i], sx[j], 10, 10};
                    r.DrawPicture(*pic, Rect{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]}, Color{1, 1, 1, 1},
                                  &src);
                }
        });
        backend.RenderOnce();
        Renderer::RemoveLayer(token);
        std::string file = dataDir + "/slices.png";
        ASSERT_TRUE(backend.SaveScreenshot(file));
        PngShot png(file);
        ASSERT_TRUE(png.ok());
        SDL_Color inside = png.At(100, 50);
        EXPECT_NEAR(inside.r, 125, 3);  // half of 250 over black
        int off = 0;
        for (int y = 9; y < 100; ++y)
            for (int x = 12; x < 179; ++x)
                if (std::abs(png.At(x, y).r - inside.r) > 2) ++off;
        EXPECT_EQ(off, 0);
    }
}
