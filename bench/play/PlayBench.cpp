// The play scene headless: the frame of a run (the perfect player running the first world, which
// must stay well inside a 60 Hz frame's 16.7 ms on a phone) and the scene's start, from the load
// request to the waiting state (two level files read and built, the runner spawned).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/UserDataController.h"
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
struct PlayWorld {
    PlayWorld() {
        Log::SetStderr(false);
        dir = std::filesystem::temp_directory_path() / "switchback-bench-play";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Storage::SetRoot(dir.string());
        Resources::SetRoot(SWITCHBACK_RESOURCES_DIR);
        AudioSystem::Init(false);
        Engine::Reset();
        MobileAds::Reset();
        Random::Seed(7);
        Input::SetScreenSize(1080, 1920);
        scenes::RegisterAll();
        SceneManager::LoadScene(0);
        Engine::Frame(1.0 / 60);
        scenes::FindOrCreateSoundManager();
        udc = scenes::FindOrCreateUserDataController();
        scenes::FindOrCreateAdManager();
        bool loaded = false;
        udc->LoadDataFromLocal([&] { loaded = true; });
        while (!loaded) Engine::Frame(1.0 / 60);
        udc->userData.completeTutor = true;
        udc->GetWorldDataBy(1);
    }
    ~PlayWorld() {
        Engine::Reset();
        MobileAds::Reset();
        AudioSystem::Shutdown();
        std::filesystem::remove_all(dir);
    }
    void Enter(int level) {
        udc->currentLoadedData.loadedLevel = level;
        SceneManager::LoadScene("MainPlay");
        Engine::Frame(1.0 / 60);  // the load
        Engine::Frame(1.0 / 60);  // the controller's start: the chain to the waiting state
    }
    std::filesystem::path dir;
    UserDataController* udc = nullptr;
};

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
}  // namespace
