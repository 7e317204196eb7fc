// The world layer: what it asks the renderer to draw, in which order and where.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Tilemap.h"
#include "platform/render/WorldRenderer.h"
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
    Renderer::AddLayer(Renderer::UI, [&](Renderer&) {
        ran.push_back(2);
        throw std::runtime_error("boom");
    });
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

TEST_F(WorldRendererTest, CornersLandWhereTheTransformAndTheCameraSayUnderTurnedScaledParents) {
    // The pass works each transform chain and the camera's mapping out once; the corners must be
    // what TransformPoint and WorldToScreenPoint give for each point.
    GameObject* camObj = Camera::main()->gameObject();
    GameObject* rig = GameObject::Create("Rig");
    rig->localPosition = {3, -2, 0};
    rig->localEulerAngles = {0, 0, 30};
    camObj->SetParent(rig, false);
    camObj->localEulerAngles = {0, 0, -75};
    GameObject* a = GameObject::Create("A");
    a->localPosition = {1, 2, 0};
    a->localEulerAngles = {0, 0, 40};
    a->localScale = {2, 0.5f, 1};
    GameObject* b = GameObject::Create("B", a);
    b->localPosition = {-1, 0.25f, 0};
    b->localEulerAngles = {0, 180, -15};  // flipped about y
    b->localScale = {1.5f, 3, 1};
    auto* sp = GameObject::Create("C", b)->AddComponent<Sprite>();
    sp->picture = Solid(100, 50);
    sp->picture->pivot = {0.25f, 0.75f};
    sp->gameObject()->localEulerAngles = {0, 0, 200};
    Recorder r;
    WorldRenderer::Draw(r);
    ASSERT_EQ(r.calls.size(), 1u);
    const Camera& cam = *Camera::main();
    GameObject* g = sp->gameObject();
    // The picture is 1 x 0.5 units; corners top left, top right, bottom right, bottom left.
    const Vec2 local[4] = {{-0.25f, 0.125f}, {0.75f, 0.125f}, {0.75f, -0.375f}, {-0.25f, -0.375f}};
    for (int i = 0; i < 4; ++i) {
        Vec2 want = cam.WorldToScreenPoint(g->TransformPoint({local[i].x, local[i].y, 0}));
        EXPECT_FLOAT_EQ(r.calls[0].q.p[i].x, want.x) << "corner " << i;
        EXPECT_FLOAT_EQ(r.calls[0].q.p[i].y, want.y) << "corner " << i;
    }
}

TEST_F(WorldRendererTest, TiesDrawInSceneOrderAfterMovesAndSubclassesOfSpritesDrawToo) {
    struct Tinted : Cloneable<Tinted, Sprite> {};
    auto pic = Solid(10, 10);
    std::vector<GameObject*> objs;
    for (const char* n : {"p", "q", "r"}) {
        GameObject* g = GameObject::Create(n);
        auto* s = g->AddComponent<Tinted>();
        s->picture = Solid(10, 10);
        objs.push_back(g);
    }
    GameObject* child = GameObject::Create("child", objs[0]);
    child->AddComponent<Sprite>()->picture = pic;
    auto drawn = [] {
        Recorder r;
        WorldRenderer::Draw(r);
        return r.calls;
    };
    auto pictureOf = [](GameObject* g) { return g->GetComponent<Sprite>()->picture.get(); };
    auto order = [&](std::vector<GameObject*> want) {
        auto calls = drawn();
        ASSERT_EQ(calls.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(calls[i].picture, pictureOf(want[i])) << i;
    };
    order({objs[0], child, objs[1], objs[2]});
    objs[2]->SetAsFirstSibling();
    order({objs[2], objs[0], child, objs[1]});
    child->SetParent(objs[1]);
    order({objs[2], objs[0], objs[1], child});
    objs[0]->GetComponent<Sprite>()->sortingOrder = 1;  // order first, then scene order
    order({objs[2], objs[1], child, objs[0]});
}

TEST_F(WorldRendererTest, ALayerRemovedOrAddedWhileDrawingTakesEffectNextFrame) {
    Renderer::ClearLayers();
    std::vector<int> ran;
    int self = 0, added = 0;
    bool reentered = false;
    self = Renderer::AddLayer(Renderer::WORLD, [&](Renderer& r) {
        ran.push_back(1);
        Renderer::RemoveLayer(self);  // this callable keeps running to its end
        added = Renderer::AddLayer(Renderer::UI, [&](Renderer&) { ran.push_back(3); });
        if (!reentered) {
            reentered = true;
            Renderer::DrawLayers(r);  // a nested pass has its own snapshot
        }
        ran.push_back(11);
    });
    Renderer::AddLayer(Renderer::OVERLAY, [&](Renderer&) { ran.push_back(2); });
    Recorder r;
    Renderer::DrawLayers(r);
    // Outer: 1, (nested: 3, 2), 11, 2; the layer added inside the outer pass is not called by it.
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 2, 11, 2}));
    ran.clear();
    Renderer::DrawLayers(r);
    EXPECT_EQ(ran, (std::vector<int>{3, 2}));
    EXPECT_TRUE(Renderer::HasLayer(added));
    EXPECT_FALSE(Renderer::HasLayer(self));
    Renderer::ClearLayers();
}
