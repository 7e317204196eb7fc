// The levels' costs on the main thread.
//
// Targets:
//  - making one level ahead of the runner (layout, walk, text), files 0-9, 100-109 and 190-199:
//    reported per level; the play scene spreads it over frames (see bench/play);
//  - laying out one level of 100 to 300 tiles, the winnability walk included: at most 5 ms, so a
//    run of ten levels (all made in one frame, behind the loading tooltip) stays under 50 ms;
//  - the walk alone over a level of 300 tiles: at most 1 ms; reading and checking a generated file at
//    load (read, parse, checks, walk), done ahead of the runner: at most 2 ms for 300 tiles;
//  - building a level's tile map with its indicators (done twice at the start of the play scene
//    and once in the frame of every won level): at most 2 ms for 300 tiles;
//  - fitting one cell in the tile pass (one a frame): at most 20 us.
// BM_LayoutOutcomes also reports how often a layout made by the track rules alone fails the walk
// and is made again, and how often a run ends on four blocked headings.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "levels/LevelController.h"
#include "levels/LevelGeneratorReborn.h"
#include "levels/LevelReader.h"
#include "levels/LevelWalk.h"
#include "levels/TilemapManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Tilemap.h"
#include "scenes/LevelTemplates.h"

namespace {
/// A scene with the three level components wired as the play scene wires them.
struct LevelScene {
    LevelController* controller = nullptr;
    TilemapManager* tiles = nullptr;
    LevelGeneratorReborn* generator = nullptr;

    LevelScene() {
        Log::SetStderr(false);
        Log::SetCapture(false);
        Engine::Reset();
        Resources::SetRoot(SWITCHBACK_RESOURCES_DIR);
        SceneManager::ClearRegistry();
        SceneManager::Register("Bench", [](Scene&) {});
        SceneManager::LoadScene(0);
        Engine::Frame(0);
        scenes::LevelSide side = scenes::MakeLevelSide();
        controller = side.controller;
        tiles = side.tiles;
        generator = side.generator;
    }
    ~LevelScene() { Engine::Reset(); }

    TileMapJsonData Level(int fileNumber) {
        for (;;)
            if (auto l = generator->LayOutLevel(fileNumber, 0)) return *l;
    }
};

void BM_LayOutLevel(benchmark::State& state) {
    LevelScene s;
    Random::Seed(5);
    const int file = int(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(s.generator->LayOutLevel(file, 0));
    state.SetLabel(std::to_string(s.generator->baseTileLimit + file) + " counted tiles");
}
BENCHMARK(BM_LayOutLevel)->Arg(0)->Arg(100)->Arg(199)->Unit(benchmark::kMillisecond);

// Making one level ahead of the runner, as the play scene does it over a few frames: the layout
// with its walk (and any layouts made again), then the file's text. Ten files in a row from the
// argument on, each continuing the last; the time is per level.
void BM_MakeOneLevelAhead(benchmark::State& state) {
    LevelScene s;
    const int from = int(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        int heading = 0;
        for (int n = from; n < from + 10; ++n) {
            std::optional<TileMapJsonData> level = s.generator->LayOutLevel(n, heading);
            if (!level) {
                state.SkipWithError("no layout");
                return;
            }
            std::string text = LevelFileText(*level);
            bytes = text.size();
            benchmark::DoNotOptimize(text);
            heading = level->listTileJsonData.back().angle;
        }
    }
    state.counters["per_level"] =
        benchmark::Counter(double(state.iterations()) * 10, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("files " + std::to_string(from) + "-" + std::to_string(from + 9) + ", last text " +
                   std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_MakeOneLevelAhead)->Arg(0)->Arg(100)->Arg(190)->Unit(benchmark::kMillisecond);

void BM_WalkLevel(benchmark::State& state) {
    LevelScene s;
    Random::Seed(6);
    TileMapJsonData level = s.Level(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(WalkLevel(level));
    state.SetLabel(std::to_string(level.listTileJsonData.size()) + " tiles");
}
BENCHMARK(BM_WalkLevel)->Arg(0)->Arg(100)->Arg(199)->Unit(benchmark::kMicrosecond);

// The check of a generated level file at load, off the frame while the runner waits: the read, the
// parse with its checks and the walk (the part the walk adds is BM_WalkLevel).
void BM_ReadAndCheckLevel(benchmark::State& state) {
    LevelScene s;
    Random::Seed(9);
    const int file = int(state.range(0));
    const std::string dir = std::filesystem::temp_directory_path() / "switchback-bench-check";
    Storage::SetRoot(dir);
    SaveLevelFile(9, s.Level(file));
    for (auto _ : state) benchmark::DoNotOptimize(ReadLevelFile(9, file, true));
    if (!ReadLevelFile(9, file, true)) state.SkipWithError("the level does not pass its check");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadAndCheckLevel)->Arg(0)->Arg(100)->Arg(199)->Unit(benchmark::kMicrosecond);

void BM_CreateTileMap(benchmark::State& state) {
    LevelScene s;
    Random::Seed(7);
    TileMapJsonData level = s.Level(int(state.range(0)));
    for (auto _ : state) {
        GameObject* map = s.controller->CreateTileMapFromJsonData(level);
        state.PauseTiming();
        GameObject::Destroy(map);
        Engine::Frame(0);
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(level.listTileJsonData.size()) + " tiles, " +
                   std::to_string(level.listActionJsonData.size()) + " indicators");
}
BENCHMARK(BM_CreateTileMap)->Arg(0)->Arg(199)->Unit(benchmark::kMicrosecond);

void BM_RotateTile(benchmark::State& state) {
    LevelScene s;
    Random::Seed(8);
    TileMapJsonData level = s.Level(100);
    GameObject* map = s.controller->CreateTileMapFromJsonData(level);
    s.tiles->tilemap = map->GetComponent<Tilemap>();
    size_t i = 1;
    for (auto _ : state) {
        s.tiles->RotateTile(level.listTileJsonData[i].position);
        i = i + 1 < level.listTileJsonData.size() ? i + 1 : 1;
    }
}
BENCHMARK(BM_RotateTile)->Unit(benchmark::kMicrosecond);

void BM_LayoutOutcomes(benchmark::State& state) {
    // 500 levels with file numbers spread over a 200-level world, each continuing the last.
    for (auto _ : state) {
        LevelScene s;
        Random::Seed(2024);
        int blocked = 0, relaidLevels = 0, heading = 0;
        for (int n = 0; n < 500; ++n) {
            const int before = s.generator->relaidCount;
            auto level = s.generator->LayOutLevel((n * 37) % 200, heading);
            if (s.generator->relaidCount > before) ++relaidLevels;
            if (!level) {
                ++blocked;
                continue;
            }
            heading = level->listTileJsonData.back().angle;
        }
        const int attempts = s.generator->laidCount + s.generator->relaidCount + blocked;
        state.counters["layouts"] = attempts;
        state.counters["failed_walk"] = s.generator->relaidCount;
        state.counters["levels_laid_again"] = relaidLevels;
        state.counters["blocked_runs"] = blocked;
    }
}
BENCHMARK(BM_LayoutOutcomes)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
