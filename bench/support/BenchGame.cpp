/*
 * Brings the game up through global calls in the constructor and undoes that in the destructor.
 * Storage, engine, scenes and random numbers are shared by the whole process, so one instance must
 * be destroyed before the next is built.
 */
#include "bench/support/BenchGame.h"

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
#include "platform/physics/Physics2D.h"
#include "platform/render/Picture.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/Scenes.h"

BenchGame::BenchGame(const BenchGameOptions& o) {
    Log::SetStderr(false);
    Log::SetCapture(false);
    if (o.reuse.empty()) {
        dir = std::filesystem::temp_directory_path() / o.folder;
        // Leftovers under the same folder name go first, so an earlier run's record is not loaded.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    } else {
        dir = o.reuse;
        keep = true;
    }
    Storage::SetRoot(dir.string());
    Resources::SetRoot(SWITCHBACK_RESOURCES_DIR);
    if (o.lazyPictures) Picture::SetLazyDecoding(true);
    AudioSystem::Init(false);
    Engine::Reset();
    if (o.physics) Physics2D::Install();
    MobileAds::Reset();
    Random::Seed(o.seed);
    Input::SetScreenSize(1080, 1920);
    scenes::RegisterAll();
    SceneManager::LoadScene(0);
    Engine::Frame(1.0 / 60);
    scenes::FindOrCreateSoundManager();
    udc = scenes::FindOrCreateUserDataController();
    scenes::FindOrCreateAdManager();
    // The callback sets this local by reference, so the constructor must not return before it
    // fires; frames run until then, and only afterwards is the record changed.
    bool loaded = false;
    udc->LoadDataFromLocal([&] { loaded = true; });
    while (!loaded) Engine::Frame(1.0 / 60);
    udc->userData.completeTutor = true;
}

BenchGame::~BenchGame() {
    Engine::Reset();
    MobileAds::Reset();
    AudioSystem::Shutdown();
    if (!keep) std::filesystem::remove_all(dir);
}
