// The world layer: what it asks the renderer to draw, in which order and where.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Tilemap.h"
#include "platform/render/WorldRenderer.h"
#include "platform/input/Input.h"
#include "tests/support/EngineTest.h"

namespace {
struct Recorder final : Renderer {
    struct Call {
        const Picture* picture;
        Quad q;
        Color tint;
    };
    std::vector<Call> calls;
    Vec2 Size() const override { return {1080, 1920}; }
    void DrawPicture(Picture& p, const Quad& q, Color tint, const Rect*) override { calls.push_back({&p, q, tint}); }
    void FillQuad(const Quad&, Color) override {}
    void ApplyClip(const Rect*) override {}
};

std::shared_ptr<Picture> Solid(int w, int h) {
    return Picture::FromPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255));
}

void ExpectPoint(Vec2 a, Vec2 b, float tolerance = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}
}  // namespace

class WorldRendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::SetScreenSize(1080, 1920);
        GameObject* cg = GameObject::Create("Main Camera");
        cg->tag = "MainCamera";
        cg->localPosition = {0, 0, -10};
        cg->AddComponent<Camera>()->orthographicSize = 9.6f;  // 100 px a unit, centre (540, 960)
    }
};

TEST_F(WorldRendererTest, SpritesDrawInSortingOrderThenSceneOrderAtTheirTransform) {
    auto pic = Solid(100, 200);  // 1 x 2 units
    struct S {
        const char* name;
        int order;
    };
    std::vector<Sprite*> sprites;
    for (S s : {S{"b", 5}, S{"a", -1}, S{"c", 5}, S{"d", 0}}) {
        auto* sp = GameObject::Create(s.name)->AddComponent<Sprite>();
        sp->picture = pic;
        sp->sortingOrder = s.order;
        sprites.push_back(sp);
    }
    GameObject::Create("no picture")->AddComponent<Sprite>();
    sprites[3]->gameObject()->localPosition = {1, 1, 0};
    sprites[3]->gameObject()->localScale = {2, 1, 1};
    sprites[3]->color = {1, 0, 0, 0.5f};
    Recorder r;
    WorldRenderer::Draw(r);
    ASSERT_EQ(r.calls.size(), 4u);
    // a(-1), d(0), b(5), c(5)
    const Sprite* order[] = {sprites[1], sprites[3], sprites[0], sprites[2]};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.calls[i].picture, order[i]->picture.get());
    // d: centre (1, 1) world -> (640, 860); 2 x 2 units -> 200 x 200 px.
    const Quad& q = r.calls[1].q;
    ExpectPoint(q.p[0], {540, 760});
    ExpectPoint(q.p[2], {740, 960});
    EXPECT_FLOAT_EQ(r.calls[1].tint.a, 0.5f);

    // Pivot at the bottom left, turned 90 degrees: the picture stands to the left of its point.
    r.calls.clear();
    for (auto* s : sprites) s->gameObject()->SetActive(s == sprites[1]);
    pic->pivot = {0, 0};
    sprites[1]->gameObject()->localEulerAngles = {0, 0, 90};
    WorldRenderer::Draw(r);
    ASSERT_EQ(r.calls.size(), 1u);
    // Corners: top left (0, 2) -> turned (-2, 0); bottom right (1, 0) -> (0, 1).
    ExpectPoint(r.calls[0].q.p[0], {340, 960});
    ExpectPoint(r.calls[0].q.p[2], {540, 860});
}

TEST_F(WorldRendererTest, TilesDrawCentredOnTheirCellAtScaleAndRotation) {
    GameObject* g = GameObject::Create("map");
    g->localPosition = {-2, 0, 0};
    auto* map = g->AddComponent<Tilemap>();
    g->AddComponent<TilemapRenderer>();
    auto kind = TileBase::Make("BaseTile", Solid(4, 4));
    auto blank = TileBase::Make("JumpTile", nullptr, TileBase::ColliderType::None);
    map->SetCellTransform({4, 0, 0}, 90, 4);
    map->SetTile({4, 0, 0}, kind);
    map->SetTile({0, 0, 0}, blank);  // no picture: nothing drawn
    Recorder r;
    WorldRenderer::Draw(r);
    ASSERT_EQ(r.calls.size(), 1u);
    // Cell (4, 0) of a map at x = -2: centre (2, 0) -> (740, 960), 4 units -> 400 px, turned 90.
    const Quad& q = r.calls[0].q;
    // Tiles reach 1.5 output pixels past their cell on each side so that neighbours leave no seam.
    ExpectPoint(q.p[0], {538.5f, 1161.5f}, 0.01f);  // turned a quarter anticlockwise: top left went bottom left
    ExpectPoint(q.p[2], {941.5f, 758.5f}, 0.01f);
}

TEST_F(WorldRendererTest, LayersRunInOrderAndAThrowingLayerDoesNotStopTheOthers) {
    Renderer::ClearLayers();
    std::vector<int> ran;
    Renderer::AddLayer(Renderer::OVERLAY, [&](Renderer&) { ran.push_back(3); });
    Renderer::AddLayer(Renderer::UI, [&](Renderer&) { ran.push_back(2); throw std::runtime_error("boom"); });
    int t = Renderer::AddLayer(Renderer::WORLD, [&](Renderer&) { ran.push_back(1); });
    Renderer::AddLayer(Renderer::UI, [&](Renderer&) { ran.push_back(22); });
    Recorder r;
    Renderer::DrawLayers(r);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 22, 3}));
    EXPECT_TRUE(Logged("boom"));
    Renderer::RemoveLayer(t);
    ran.clear();
    Renderer::DrawLayers(r);
    EXPECT_EQ(ran, (std::vector<int>{2, 22, 3}));
    Renderer::ClearLayers();
}
