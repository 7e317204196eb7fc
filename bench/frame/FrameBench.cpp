// The running frame of the play scene at an early, a middle and a late level of world 4 (the
// perfect player, headless): the frame must cost the same at level 190 as at level 1, so a long
// world plays as smoothly on a phone at its end as at its start. Goal: the late median at most
// 1.3 times the early one, and at most 30 us, on the development machine.
//
// The world's level files are laid out first by the game's generator (as the device makes them
// while the player plays); each case enters its level and times the frames in which no level
// chains and no scene loads (those are timed by the frame-time report, --frame-times).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "bench/support/BenchGame.h"
#include "data/UserDataController.h"
#include "levels/LevelFileData.h"
#include "levels/LevelGeneratorReborn.h"
#include "levels/LevelLayout.h"
#include "platform/ads/MobileAds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Tilemap.h"
#include "play/Autoplay.h"
#include "scenes/LevelTemplates.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/Scenes.h"

namespace {
constexpr int WORLD = 4;

double CpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

BenchGameOptions LateGame() {
    BenchGameOptions o;
    o.folder = "switchback-bench-frame";
    return o;
}

struct LateWorld : BenchGame {
    LateWorld() : BenchGame(LateGame()) {
        world = udc->GetWorldDataBy(WORLD);
        LayOutWorld();
        world->unlockedStatus = true;
        world->progress = world->levelCount;
        world->generatedLevel = world->levelCount - 1;  // every file is there: the generator rests
    }
    // The files past the shipped ones, each starting on the heading its predecessor ends on.
    void LayOutWorld() {
        std::optional<TileMapJsonData> before = LoadLevelFile(WORLD, world->generatedLevel - 1);
        int heading = before ? before->listTileJsonData.back().angle : 0;
        for (int n = world->generatedLevel; n < world->levelCount; ++n) {
            std::optional<TileMapJsonData> level;
            for (int tries = 0; !level && tries < 20; ++tries)
                level = LayOutLevel(Random::SeedValue() + uint64_t(tries), WORLD, n, heading);
            if (!level) break;
            SaveLevelFile(WORLD, *level);
            heading = level->listTileJsonData.back().angle;
        }
    }
    std::shared_ptr<WorldData> world;
};

LateWorld& World() {
    // Never destroyed: its destructor would run after the engine's own statics (the physics world)
    // are gone, and the process is about to end anyway.
    static LateWorld* w = new LateWorld;
    return *w;
}

std::map<int, double> medians;  // by first level

void BM_RunningFrameAtLevel(benchmark::State& state) {
    LateWorld& w = World();
    const int level = int(state.range(0));
    w.udc->currentLoadedData.loadedLevel = level;
    SceneManager::LoadScene("MainPlay");
    Engine::Frame(1.0 / 60);
    Engine::Frame(1.0 / 60);
    Autoplay player;
    for (int i = 0; i < 120; ++i) {
        player.BeforeFrame();
        Engine::Frame(1.0 / 60);
    }
    std::vector<double> running;
    running.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        player.BeforeFrame();
        const int before = w.udc->currentLoadedData.loadedLevel;
        const bool loading = SceneManager::LoadPending();
        double t0 = CpuMicros();
        Engine::Frame(1.0 / 60);
        double us = CpuMicros() - t0;
        state.SetIterationTime(us / 1e6);
        if (!loading && w.udc->currentLoadedData.loadedLevel == before) running.push_back(us);
        if (SceneManager::ActiveSceneName() != "MainPlay") {
            state.SkipWithError("left the play scene");
            break;
        }
    }
    if (running.empty()) return;
    std::sort(running.begin(), running.end());
    double median = running[running.size() / 2];
    medians[level] = median;
    state.counters["median_us"] = median;
    state.counters["p99_us"] = running[running.size() * 99 / 100];
    state.counters["last_level"] = double(w.udc->currentLoadedData.loadedLevel);
    if (level != 1 && medians.count(1)) state.counters["vs_level_1"] = median / medians[1];
}
BENCHMARK(BM_RunningFrameAtLevel)
    ->Arg(1)
    ->Arg(100)
    ->Arg(190)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}  // namespace
