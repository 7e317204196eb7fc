// The play scene headless: the frame of a run (the perfect player running the first world, which
// must stay well inside a 60 Hz frame's 16.7 ms on a phone) and the scene's start, from the load
// request to the waiting state (two level files read and built, the runner spawned).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/BenchGame.h"
#include "data/UserData.h"
#include "data/UserDataController.h"
#include "levels/LevelGeneratorReborn.h"
#include "platform/ads/MobileAds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/input/Input.h"
#include "play/Autoplay.h"
#include "play/MainGameController.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/Scenes.h"

namespace {
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

BenchGameOptions PlayGame(const std::filesystem::path& reuse) {
    BenchGameOptions o;
    o.folder = "switchback-bench-play";
    o.reuse = reuse;
    o.seed = 7;
    // The game's own physics step, as in a run: without it the broad phase never takes in the
    // colliders made, and every level's destroyed tiles search an ever longer list (the won
    // frames grew to 20-230 ms over 500 levels from that alone).
    o.physics = true;
    return o;
}

struct PlayWorld : BenchGame {
    /// A fresh data folder, or `reuse`'s when given (kept from an earlier run).
    explicit PlayWorld(const std::filesystem::path& reuse = {}) : BenchGame(PlayGame(reuse)) { udc->GetWorldDataBy(1); }
    /// Leaves the data folder in place for a later run; returns it.
    std::filesystem::path KeepData() {
        keep = true;
        return dir;
    }
    void Enter(int level) {
        udc->currentLoadedData.loadedLevel = level;
        SceneManager::LoadScene("MainPlay");
        Engine::Frame(1.0 / 60);  // the load
        Engine::Frame(1.0 / 60);  // the controller's start: the chain to the waiting state
    }
};

// Resident memory in kB (what the kernel counts for the process now).
double ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

double MadeAhead() {
    LevelGeneratorReborn* gen = Engine::FindObjectOfType<LevelGeneratorReborn>();
    return gen ? double(gen->madeAheadCount) : 0;
}

void BM_PlaySceneRunFrame(benchmark::State& state) {
    PlayWorld world;
    world.Enter(1);
    Autoplay player;
    for (int i = 0; i < 120; ++i) {  // started, the first tile passes done
        player.BeforeFrame();
        Engine::Frame(1.0 / 60);
    }
    for (auto _ : state) {
        player.BeforeFrame();
        Engine::Frame(1.0 / 60);
        if (SceneManager::ActiveSceneName() != "MainPlay") state.SkipWithError("left the play scene");
    }
    state.counters["level"] = double(world.udc->currentLoadedData.loadedLevel);
}
BENCHMARK(BM_PlaySceneRunFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_PlaySceneStart(benchmark::State& state) {
    PlayWorld world;
    for (auto _ : state) {
        world.Enter(1);
        if (!Engine::FindObjectOfType<MainGameController>() ||
            !Engine::FindObjectOfType<MainGameController>()->gameStateMachine)
            state.SkipWithError("the play scene did not start");
    }
}
BENCHMARK(BM_PlaySceneStart)->Unit(benchmark::kMillisecond);

// The frames of a 500-level run by the perfect player (the first world made 501 levels long),
// one play scene from level 1, the files from level 4 on made ahead of the runner while it runs:
// the CPU time of every frame, its median, 99th percentile and longest, and the longest of the
// frames in which a level was being made (won levels' frames apart). Target: no frame of the
// making above 4 ms. With the argument 0 the
// same run is played again over the files the first one made (nothing is made), for the median
// without the making.
void BM_FiveHundredLevelsFrameTimes(benchmark::State& state) {
    static std::filesystem::path kept;  // the first run's data folder, for the replay
    const bool makeAhead = state.range(0) != 0;
    for (auto _ : state) {
        PlayWorld world(makeAhead ? std::filesystem::path() : kept);
        std::shared_ptr<WorldData> w = world.udc->GetWorldDataBy(1);
        w->levelCount = 501;
        if (!makeAhead) w->generatedLevel = 500;
        world.Enter(1);
        Autoplay player;
        std::vector<double> all, making, won, other, early,
            late;  // early/late: running frames of levels 1-100, 401-500
        // Room for every frame, touched now: the resident memory read below is the game's.
        for (auto* v : {&all, &making, &won, &other, &early, &late}) {
            v->resize(1300000);
            v->clear();
        }
        int losses = 0;
        Ref<MainGameController> controller;        // looked for again only once a scene load dropped it
        double rss50 = 0, rss200 = 0, rss500 = 0;  // resident kB on reaching levels 50, 200, 500
        for (int64_t frame = 0; frame < 4'000'000; ++frame) {
            const int at = world.udc->currentLoadedData.loadedLevel;
            if (at >= 50 && rss50 == 0) rss50 = ResidentKb();
            if (at >= 200 && rss200 == 0) rss200 = ResidentKb();
            if (at >= 500 && rss500 == 0) rss500 = ResidentKb();
            if (at > 500) break;
            MainGameController* gc = controller.Get();
            if (!gc || gc->isDestroying()) controller = gc = Engine::FindObjectOfType<MainGameController>();
            if (gc && gc->gameStateMachine && gc->gameStateMachine->currentState == gc->endGameState.get()) {
                ++losses;  // the perfect player lost: play the level again
                world.Enter(world.udc->currentLoadedData.loadedLevel);
                player = Autoplay();
                continue;
            }
            LevelGeneratorReborn* gen = gc ? gc->levelGeneratorReborn.Get() : nullptr;
            const int laidBefore = gen ? gen->laidCount + gen->relaidCount : 0;
            const bool makingBefore = gen && gen->MakingAhead();
            const int levelBefore = world.udc->currentLoadedData.loadedLevel;
            player.BeforeFrame();
            const double t0 = ThreadSeconds();
            Engine::Frame(1.0 / 60);
            const double ms = (ThreadSeconds() - t0) * 1e3;
            all.push_back(ms);
            // A won level's frame (the next file read and built, the record saved) is counted
            // apart: it is the same with or without the making.
            if (world.udc->currentLoadedData.loadedLevel != levelBefore)
                won.push_back(ms);
            else if (gen && (makingBefore || gen->MakingAhead() || gen->laidCount + gen->relaidCount != laidBefore))
                making.push_back(ms);
            else {
                other.push_back(ms);
                if (levelBefore <= 100) early.push_back(ms);
                if (levelBefore > 400) late.push_back(ms);
            }
        }
        auto quantile = [](std::vector<double> v, double q) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
        };
        state.counters["frames"] = double(all.size());
        state.counters["median_ms"] = quantile(all, 0.5);
        state.counters["p99_ms"] = quantile(all, 0.99);
        state.counters["max_ms"] = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
        state.counters["making_frames"] = double(making.size());
        state.counters["making_median_ms"] = quantile(making, 0.5);
        state.counters["making_max_ms"] = making.empty() ? 0 : *std::max_element(making.begin(), making.end());
        state.counters["won_frames"] = double(won.size());
        state.counters["won_median_ms"] = quantile(won, 0.5);
        state.counters["won_max_ms"] = won.empty() ? 0 : *std::max_element(won.begin(), won.end());
        state.counters["other_median_ms"] = quantile(other, 0.5);
        state.counters["other_max_ms"] = other.empty() ? 0 : *std::max_element(other.begin(), other.end());
        state.counters["p99_ms_levels_1_100"] = quantile(early, 0.99);
        state.counters["p99_ms_levels_401_500"] = quantile(late, 0.99);
        state.counters["over_4ms"] = double(std::count_if(all.begin(), all.end(), [](double ms) { return ms > 4; }));
        state.counters["levels"] = double(world.udc->currentLoadedData.loadedLevel - 1);
        state.counters["losses"] = losses;
        // Memory that stays with the levels played: kB a level from 50 to 200 and from 200 to 500.
        state.counters["rss_kb_per_level_50_200"] = (rss200 - rss50) / 150;
        state.counters["rss_kb_per_level_200_500"] = (rss500 - rss200) / 300;
        state.counters["rss_mb_at_500"] = rss500 / 1024;
        if (makeAhead) {
            state.counters["made_ahead"] = MadeAhead();
            kept = world.KeepData();
        }
    }
}
BENCHMARK(BM_FiveHundredLevelsFrameTimes)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace
