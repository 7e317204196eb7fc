// Tile-map collider build and point tests on a 120-cell track; one offscreen software frame of a
// play-like scene (2 tile maps of 120 cells, 300 sprites) at 540x960.
//
// The per-frame lookups of the engine, without any drawing (a renderer that only counts): the modal
// check of every frame's input, the canvas list, the world pass's walk and the UI passes' walks in
// a scene shaped like the play scene (a few dozen objects of game components, a screen canvas of
// panels, a hidden modal overlay, world-space labels). `allocs` counts heap allocations an
// iteration: a frame should make none once it has run once.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Tilemap.h"
#include "platform/render/WorldRenderer.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}

// Counts every heap allocation of the program, for the `allocs` counters. Kept out of line, so the
// compiler does not pair a std::free it inlined with the `new` of a call site.
[[gnu::noinline]] void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
// A snake track of 120 tiles of scale 4, a step of 4 cells, turning every 10 tiles, plus a start tile.
std::vector<Vec3Int> TrackCells() {
    std::vector<Vec3Int> cells;
    Vec3Int p{0, 0, 0};
    const Vec3Int dirs[] = {{4, 0, 0}, {0, 4, 0}, {4, 0, 0}, {0, -4, 0}};
    for (int i = 0; i < 120; ++i) {
        cells.push_back(p);
        p = p + dirs[(i / 10) % 4];
    }
    return cells;
}

Tilemap* MakeTrack(const char* name, Vec3 at, std::shared_ptr<Picture> pic) {
    GameObject* g = GameObject::Create(name);
    g->localPosition = at;
    auto* map = g->AddComponent<Tilemap>();
    auto base = TileBase::Make("BaseTile", pic);
    auto start = TileBase::Make("cirle_big_2", pic);
    auto cells = TrackCells();
    for (size_t i = 0; i < cells.size(); ++i) {
        map->SetCellTransform(cells[i], 0, i == 0 ? 16.f : 4.f);
        map->SetTile(cells[i], i == 0 ? start : base);
    }
    return map;
}

void Quiet() {
    Log::SetStderr(false);
    Engine::Reset();
}

void BM_TilemapColliderBuild(benchmark::State& state) {
    Quiet();
    Tilemap* map = MakeTrack("level_0", {0, 0, 0}, nullptr);
    auto* c = map->gameObject()->AddComponent<TilemapCollider2D>();
    for (auto _ : state) {
        c->Rebuild();       // drops every box and makes one per shaped cell again
        Physics2D::Step();  // and the broad phase takes the new boxes in
        benchmark::DoNotOptimize(c->shapeCount());
    }
    Engine::Reset();
}
BENCHMARK(BM_TilemapColliderBuild)->Unit(benchmark::kMicrosecond);

void BM_ThousandPointTests(benchmark::State& state) {
    Quiet();
    Tilemap* map = MakeTrack("level_0", {3, 5, 0}, nullptr);
    auto* c = map->gameObject()->AddComponent<TilemapCollider2D>();
    std::vector<Vec2> points;
    uint32_t seed = 7;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        float x = float(seed % 40000) / 100.f - 20, y = float((seed >> 8) % 8000) / 100.f - 40;
        points.push_back({x, y});
    }
    for (auto _ : state) {
        int inside = 0;
        for (Vec2 p : points) inside += Physics2D::OverlapPoint(*c, p);
        benchmark::DoNotOptimize(inside);
    }
    Engine::Reset();
}
BENCHMARK(BM_ThousandPointTests)->Unit(benchmark::kMicrosecond);

void BM_OffscreenFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Quiet();
    SdlOptions o;
    o.offscreen = true;
    SdlBackend backend(o);
    GameObject* cg = GameObject::Create("Main Camera");
    cg->tag = "MainCamera";
    cg->localPosition = {20, 10, -10};
    cg->localEulerAngles = {0, 0, 45};
    cg->AddComponent<Camera>()->orthographicSize = 16;
    std::vector<uint8_t> px(64 * 64 * 4, 200);
    auto tilePic = Picture::FromPixels(64, 64, px);
    MakeTrack("level_0", {0, 0, 0}, tilePic)->gameObject()->AddComponent<TilemapRenderer>();
    MakeTrack("level_1", {40, 0, 0}, tilePic)->gameObject()->AddComponent<TilemapRenderer>();
    auto spritePic = Picture::FromPixels(64, 64, px);
    for (int i = 0; i < 300; ++i) {
        auto* s = GameObject::Create("s")->AddComponent<Sprite>();
        s->picture = spritePic;
        s->sortingOrder = i % 7;
        s->gameObject()->localPosition = {float(i % 20) * 2, float(i / 20) * 2, 0};
    }
    for (auto _ : state) backend.RenderOnce();
    Engine::Reset();
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

// --- per-frame lookups ---

struct Busy : Cloneable<Busy> {
    int n = 0;
};
struct Steer : Cloneable<Steer> {
    float speed = 1;
};

struct CountingRenderer final : Renderer {
    uint64_t calls = 0;
    Vec2 Size() const override { return {1080, 1920}; }
    void DrawPicture(Picture&, const Quad&, Color, const Rect*) override { ++calls; }
    void FillQuad(const Quad&, Color) override { ++calls; }
};

GameObject* Element(const char* name, GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<RectTransform>()->Place({0, 0}, pos, size);
    g->AddComponent<Image>();
    return g;
}

// The play scene's shape once a few levels are in (about 300 objects and 600 components over 16
// roots): five levels, each a tile map with 20 coins and 9 indicators (a sprite and two game
// components each), the runner's eight sprites, four world labels, a screen canvas of three
// panels (one hidden, one laid out by a grid) and a modal overlay that is not up.
void BuildPlayLikeScene() {
    Quiet();
    Input::SetScreenSize(1080, 1920);
    WorldRenderer::Install();
    Canvas::InstallRenderLayers();
    // As the play scene maps its world labels: through whichever camera is the main one now.
    Canvas::SetWorldToScreen([](Vec3 world) {
        Camera* cam = Camera::main();
        return cam ? cam->WorldToScreenPoint(world) : Vec2{};
    });
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->orthographicSize = 10;
    GameObject* templates = GameObject::Create("Templates");
    templates->SetActive(false);
    for (int i = 0; i < 6; ++i) GameObject::Create("Template", templates)->AddComponent<Busy>();
    GameObject* game = GameObject::Create("GameController");
    for (int i = 0; i < 12; ++i) game->AddComponent<Busy>();
    auto small = Picture::FromPixels(4, 4, std::vector<uint8_t>(64, 255));
    for (int i = 0; i < 8; ++i) {
        GameObject* g = GameObject::Create("Part", game);
        g->AddComponent<Steer>();
        g->AddComponent<Sprite>()->picture = small;
    }
    auto pic = Picture::FromPixels(8, 8, std::vector<uint8_t>(256, 200));
    for (int l = 0; l < 5; ++l) {
        std::string name = "level_" + std::to_string(l);
        GameObject* level = MakeTrack(name.c_str(), {float(l) * 40, 0, 0}, pic)->gameObject();
        level->AddComponent<TilemapRenderer>();
        level->AddComponent<Busy>();
        for (int i = 0; i < 29; ++i) {
            GameObject* g = GameObject::Create(i < 20 ? "Coin" : "Indicator", level);
            g->localPosition = {float(i) * 4, 0, 0};
            g->AddComponent<Sprite>()->picture = small;
            g->AddComponent<Busy>();
            g->AddComponent<Steer>();
        }
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* label = GameObject::Create("Label");
        label->localScale = {0.01f, 0.01f, 1};
        label->localPosition = {float(i) * 4, 2, 0};
        label->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
        label->AddComponent<RectTransform>()->sizeDelta = {200, 100};
        Element("Text", label, {0, 0}, {200, 100});
    }
    for (int i = 0; i < 4; ++i) GameObject::Create("Manager")->AddComponent<Busy>();

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    const char* panels[] = {"Panel_Running", "Panel_End", "Panel_Tooltip"};
    for (int p = 0; p < 3; ++p) {
        GameObject* panel = GameObject::Create(panels[p], canvas);
        panel->AddComponent<RectTransform>()->Stretch();
        panel->AddComponent<CanvasGroup>();
        if (p == 1) panel->SetActive(false);
        GameObject* row = Element("Row", panel, {40, 200}, {1000, 300});
        if (p == 2) row->AddComponent<LayoutGroup>()->kind = LayoutGroup::Kind::Grid;
        for (int e = 0; e < 5; ++e) Element("Cell", row, {float(e) * 200, 0}, {180, 180});
    }
    GameObject* ad = GameObject::Create("TestAd");
    auto* overlay = ad->AddComponent<Canvas>();
    overlay->overlay = overlay->modal = true;
    Element("AdBackground", ad, {0, 0}, {1080, 1920});
    ad->SetActive(false);
}

void BM_ModalCheck(benchmark::State& state) {
    BuildPlayLikeScene();
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::ModalActive());
    Engine::Reset();
}
BENCHMARK(BM_ModalCheck)->Unit(benchmark::kMicrosecond);

void BM_ActiveCanvases(benchmark::State& state) {
    BuildPlayLikeScene();
    std::vector<Canvas*> out;
    for (auto _ : state) {
        Canvas::ActiveCanvases(out);
        benchmark::DoNotOptimize(out.data());
    }
    Engine::Reset();
}
BENCHMARK(BM_ActiveCanvases)->Unit(benchmark::kMicrosecond);

// One pass of `draw` an iteration, with the heap allocations it makes counted.
template <class F>
void TimePasses(benchmark::State& state, F draw) {
    BuildPlayLikeScene();
    CountingRenderer r;
    draw(r);  // text, layouts and caches settle in the first frame
    uint64_t before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) draw(r);
    uint64_t allocs = g_allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs"] = double(allocs) / double(state.iterations());
    state.counters["draws"] = double(r.calls) / double(state.iterations() + 1);
    Engine::Reset();
}

void BM_WorldPass(benchmark::State& state) {
    TimePasses(state, [](Renderer& r) { WorldRenderer::Draw(r); });
}
BENCHMARK(BM_WorldPass)->Unit(benchmark::kMicrosecond);

void BM_UiPasses(benchmark::State& state) {
    TimePasses(state, [](Renderer& r) {
        Canvas::DrawPass(r, 1);
        Canvas::DrawPass(r, 2);
    });
}
BENCHMARK(BM_UiPasses)->Unit(benchmark::kMicrosecond);

// Every layer the way the backend calls them each rendered frame.
void BM_AllLayers(benchmark::State& state) {
    TimePasses(state, [](Renderer& r) { Renderer::DrawLayers(r); });
}
BENCHMARK(BM_AllLayers)->Unit(benchmark::kMicrosecond);
}  // namespace
