// The costs the player would feel, that the other benchmarks do not cover:
//  - one generator run of ten levels (tracks, the winnability walk, JSON, file writes and a record
//    save after each level): at most 4 ms of CPU time (the disk's flush waits are wall time only);
//  - loading two level files into tile maps with colliders and indicators (what the play scene's
//    start and every win do): at most 1 ms for files 0 and 1, at most 3 ms for files 198 and 199;
//    BM_ParseLevelFile shows how much of that the JSON parse is;
//  - one running frame of the play scene once two levels are parked behind the runner, two are in
//    place and coins lie on them: at most 50 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>

#include "bench/support/BenchGame.h"
#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "levels/LevelFileData.h"
#include "levels/LevelGeneratorReborn.h"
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
#include "platform/render/Picture.h"
#include "play/Autoplay.h"
#include "play/GameStates.h"
#include "play/MainGameController.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/Scenes.h"

namespace {
constexpr int BIG_WORLD = 4;  // the 200-level world

BenchGameOptions ProofGame(int worldId) {
    BenchGameOptions o;
    o.folder = "switchback-bench-proof-" + std::to_string(worldId);
    o.lazyPictures = true;
    return o;
}

/// The headless game with the managers made and the record loaded, world `worldId` opened.
struct Game : BenchGame {
    explicit Game(int worldId) : BenchGame(ProofGame(worldId)) {
        world = udc->GetWorldDataBy(worldId);
        world->unlockedStatus = true;
    }
    /// Loads the play scene at `level` and runs it to the waiting state.
    bool Enter(int level) {
        udc->currentLoadedData.loadedLevel = level;
        SceneManager::LoadScene("MainPlay");
        for (int i = 0; i < 600; ++i) {
            Engine::Frame(1.0 / 60);
            if (auto* gc = Engine::FindObjectOfType<MainGameController>())
                if (dynamic_cast<WaitForStartState*>(gc->gameStateMachine ? gc->gameStateMachine->currentState
                                                                          : nullptr))
                    return true;
        }
        return false;
    }
    std::shared_ptr<WorldData> world;
};

struct CpuSplit {
    double user = 0, kernel = 0;
};
CpuSplit CpuNow() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return {seconds(u.ru_utime), seconds(u.ru_stime)};
}

/// Runs the play scene's generator by hand from file `first` for ten files, as the 1-second wait's
/// end does, but without the hand-over to the init state (which is the level load, timed below).
void GenerateTen(LevelGeneratorReborn& gen, int first) {
    gen.gameController = nullptr;
    gen.minLevel = first;
    gen.maxLevel = first + 10;
    gen.GenerateLevel();
}

/// Makes every file up to `last`, runs that end on blocked headings started again where they
/// stopped.
void GenerateUpTo(LevelGeneratorReborn& gen, int last) {
    for (int next = 3; next <= last;) {
        GenerateTen(gen, next);
        next = gen.minLevel;
    }
}

void BM_GeneratorRunOfTenLevels(benchmark::State& state) {
    const int first = int(state.range(0));
    Game game(BIG_WORLD);
    game.world->progress = 2;  // nothing is generated on the way in
    game.world->generatedLevel = game.world->levelCount;
    if (!game.Enter(1)) state.SkipWithError("the play scene did not start");
    auto* gen = Engine::FindObjectOfType<LevelGeneratorReborn>(true);
    if (!gen) {
        state.SkipWithError("no generator");
        return;
    }
    // The files before `first`, so its predecessor exists; none from `first` on.
    GenerateUpTo(*gen, first - 1);
    Storage::WaitForWrites();
    Storage::DeliverFinished();
    for (int n = first; n < first + 10; ++n)
        if (Storage::Exists(GeneratedLevelPath(BIG_WORLD, n))) Storage::Remove(GeneratedLevelPath(BIG_WORLD, n));
    int written = 0;
    double userSeconds = 0, kernelSeconds = 0;
    for (auto _ : state) {
        CpuSplit before = CpuNow();
        GenerateTen(*gen, first);
        CpuSplit after = CpuNow();
        userSeconds += after.user - before.user;
        kernelSeconds += after.kernel - before.kernel;
        state.PauseTiming();
        Engine::Frame(0);
        // The run made the files it counts; they go again, so the next run makes them too (the
        // generator keeps a file that exists).
        Storage::WaitForWrites();
        Storage::DeliverFinished();
        for (int n = first; n < first + 10; ++n)
            if (Storage::Exists(GeneratedLevelPath(BIG_WORLD, n))) {
                ++written;
                Storage::Remove(GeneratedLevelPath(BIG_WORLD, n));
            }
        state.ResumeTiming();
    }
    // A run that meets four blocked headings ends early, as in the game.
    state.counters["files/run"] = double(written) / double(state.iterations());
    state.counters["relaid"] = double(gen->relaidCount);
    // Where the CPU time goes: the game's own work, and the file system's (creating, flushing and
    // renaming the files of the crash-safe writes).
    state.counters["user_ms/run"] = userSeconds * 1e3 / double(state.iterations());
    state.counters["kernel_ms/run"] = kernelSeconds * 1e3 / double(state.iterations());
}
BENCHMARK(BM_GeneratorRunOfTenLevels)
    ->Arg(3)
    ->Arg(190)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// The level side of a play scene, with files `a` and `b` of the big world in the data folder.
struct TwoFiles {
    explicit TwoFiles(int a) : game(BIG_WORLD), fileA(a) {
        game.world->progress = 2;
        game.world->generatedLevel = game.world->levelCount;
        game.Enter(1);
        controller = Engine::FindObjectOfType<LevelController>();
        auto* gen = Engine::FindObjectOfType<LevelGeneratorReborn>(true);
        GenerateUpTo(*gen, a + 1);
    }
    Game game;
    int fileA;
    LevelController* controller = nullptr;
};

void BM_LoadTwoLevelFiles(benchmark::State& state) {
    TwoFiles f(int(state.range(0)));
    size_t tiles = 0;
    for (auto _ : state) {
        GameObject* maps[2];
        for (int i = 0; i < 2; ++i) {
            std::optional<TileMapJsonData> level = LoadLevelFile(BIG_WORLD, f.fileA + i);
            tiles = level->listTileJsonData.size();
            maps[i] = f.controller->CreateTileMapFromJsonData(*level);
        }
        Physics2D::Step();  // the colliders' boxes go into the world
        state.PauseTiming();
        for (GameObject* m : maps) GameObject::Destroy(m);
        Engine::Frame(0);
        state.ResumeTiming();
    }
    state.counters["tiles"] = double(tiles);
}
BENCHMARK(BM_LoadTwoLevelFiles)
    ->Arg(0)
    ->Arg(198)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ParseLevelFile(benchmark::State& state) {
    TwoFiles f(int(state.range(0)));
    std::string text = FindLevelFile(BIG_WORLD, f.fileA)->text;
    for (auto _ : state) benchmark::DoNotOptimize(ParseLevelFile(text, "bench"));
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ParseLevelFile)
    ->Arg(0)
    ->Arg(198)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RunFrameWithTwoLevelsParked(benchmark::State& state) {
    Game game(1);
    game.world->progress = 1;
    if (!game.Enter(1)) state.SkipWithError("the play scene did not start");
    Autoplay player;
    // Two wins: two levels parked, two in place, coins on both.
    for (int i = 0; i < 60 * 400 && game.udc->currentLoadedData.loadedLevel < 3; ++i) {
        player.BeforeFrame();
        Engine::Frame(1.0 / 60);
    }
    if (game.udc->currentLoadedData.loadedLevel < 3) state.SkipWithError("the perfect player did not win twice");
    for (auto _ : state) {
        // The player's taps are fed outside the timing: the frame alone is the game's cost.
        state.PauseTiming();
        player.BeforeFrame();
        state.ResumeTiming();
        Engine::Frame(1.0 / 60);
    }
    if (SceneManager::ActiveSceneName() != "MainPlay") state.SkipWithError("left the play scene");
    state.counters["level"] = double(game.udc->currentLoadedData.loadedLevel);
}
BENCHMARK(BM_RunFrameWithTwoLevelsParked)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
}  // namespace

namespace {
/// Seconds from starting `command` (its output read line by line) to its first line containing
/// `text`; -1 when none came.
double SecondsToLine(const std::string& command, const std::string& text) {
    auto start = std::chrono::steady_clock::now();
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    double at = -1;
    char line[4096];
    while (std::fgets(line, sizeof line, p))
        if (at < 0 && std::strstr(line, text.c_str()))
            at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::pclose(p);
    return at;
}

// Process start to the play scene's first frame with --headless --play 1 1 on a first start: the
// record is built from the shipped files, the world opened, "MainPlay" loaded and built at the end
// of that frame; in its first frame the controller starts and the generator logs "min level: ".
// Target: 100 ms.
void BM_StartToPlayScene(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "switchback-bench-proof-start";
    const std::string program = std::string(SWITCHBACK_BINARY_DIR) + "/app/switchback";
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        double s = SecondsToLine(
            "SDL_AUDIODRIVER=dummy " + program + " --headless --play 1 1 --frames 10 --data-dir " + dir.string(),
            "min level: ");
        if (s < 0) {
            state.SkipWithError("the play scene never loaded");
            break;
        }
        state.SetIterationTime(s);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToPlayScene)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
}  // namespace
