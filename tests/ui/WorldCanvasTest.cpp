// World-space canvases (the level label standing on the track): drawn through the main camera in
// the world pass, sorted with the sprites, and hit where they appear on screen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineTest.h"
#include "tests/support/PngShot.h"

namespace {
std::shared_ptr<Picture> Solid(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(size_t(16) * 16 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    auto p = Picture::FromPixels(16, 16, std::move(px));
    p->pixelsPerUnit = 16;  // one unit square
    return p;
}

Sprite* Square(const char* name, Vec3 at, float size, std::shared_ptr<Picture> pic, int order) {
    GameObject* g = GameObject::Create(name);
    g->localPosition = at;
    g->localScale = {size, size, 1};
    auto* s = g->AddComponent<Sprite>();
    s->picture = std::move(pic);
    s->sortingOrder = order;
    return s;
}

}  // namespace

class WorldCanvas : public EngineTest {};

TEST_F(WorldCanvas, TextOnASpriteIsDrawnInTheWorldOrderAndHit) {
    SdlOptions o;
    o.offscreen = true;
    o.width = 200;
    o.height = 400;
    SdlBackend backend(o);
    Canvas::InstallRenderLayers();

    // 40 px a world unit; the world origin at output (100, 200).
    GameObject* cg = GameObject::Create("Main Camera");
    cg->tag = "MainCamera";
    auto* cam = cg->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = Color::RGBA8(20, 20, 20);

    // A blue slab (order 0) under the canvas, a green square (order 2) over its bottom-right corner.
    Square("slab", {0, 0, 0}, 4, Solid(40, 60, 200), 0);
    Square("cover", {1.25f, -1.25f, 0}, 0.5f, Solid(0, 200, 0), 2);

    // A 3 x 3 unit canvas (300 canvas units at 0.01) at the origin, order 1: a white "8" over the
    // upper two thirds and a red badge (a raycast target) across the bottom third.
    GameObject* label = GameObject::Create("Label");
    label->localScale = {0.01f, 0.01f, 0.01f};
    auto* canvas = label->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    canvas->sortingOrder = 1;
    label->AddComponent<RectTransform>()->sizeDelta = {300, 300};
    GameObject* t = GameObject::Create("Number", label);
    auto* trt = t->AddComponent<RectTransform>();
    trt->anchorMin = {0, 0};
    trt->anchorMax = {1, 2.f / 3};
    trt->sizeDelta = {0, 0};
    auto* text = t->AddComponent<Text>();
    text->text = "8";
    text->font = Text::BOLD;
    text->fontSize = 180;
    text->wrap = false;
    GameObject* badge = GameObject::Create("Badge", label);
    auto* brt = badge->AddComponent<RectTransform>();
    brt->anchorMin = {0, 2.f / 3};
    brt->anchorMax = {1, 1};
    brt->sizeDelta = {0, 0};
    badge->AddComponent<Image>()->color = Color::RGBA8(220, 30, 30);

    std::string file = dataDir + "/world_canvas.png";
    backend.RenderOnce();
    ASSERT_TRUE(backend.SaveScreenshot(file));
    KeepShot(file, "world_canvas.png");
    PngShot shot(file);
    ASSERT_TRUE(shot.ok());

    // The canvas covers output x 40..160, y 140..260; its text part y 140..220.
    int white = 0, blue = 0;
    for (int y = 140; y < 220; ++y)
        for (int x = 40; x < 160; ++x) {
            SDL_Color c = shot.At(x, y);
            if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
            if (c.r < 60 && c.b > 180) ++blue;
        }
    EXPECT_GT(white, 400) << "the text is drawn";
    EXPECT_GT(blue, 2000) << "the slab shows around the text";
    SDL_Color badgePx = shot.At(100, 245), cover = shot.At(150, 250), slab = shot.At(30, 200);
    EXPECT_GT(badgePx.r, 200);
    EXPECT_LT(badgePx.b, 60) << "the badge is over the slab";
    EXPECT_LT(cover.r, 30);
    EXPECT_GT(cover.g, 180) << "a higher-order sprite covers the canvas";
    EXPECT_GT(slab.b, 180) << "the slab outside the canvas";

    // Hits follow the picture: the badge at its place on screen, nothing beside the canvas.
    auto hits = EventSystem::RaycastAll({100, 245});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject, badge);
    EXPECT_TRUE(EventSystem::RaycastAll({100, 300}).empty());

    // The camera moves: the canvas moves with the world.
    cg->localPosition = {1, 0, 0};
    auto moved = EventSystem::RaycastAll({60, 245});
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.front().gameObject, badge);
}
