// Tile-map collider build and point tests on a 120-cell track; one offscreen software frame of a
// play-like scene (2 tile maps of 120 cells, 300 sprites) at 540x960.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "platform/render/Tilemap.h"
#include "platform/sdl/SdlBackend.h"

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
}  // namespace
