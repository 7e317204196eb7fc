#include "app/PlayStart.h"

#include <algorithm>
#include <cstdio>

#include "data/UserDataController.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "play/PlayManagers.h"
#include "scenes/Scenes.h"

#if __has_include("scenes/ManagerTemplates.h")
#include "scenes/ManagerTemplates.h"
#define SWITCHBACK_HAS_MANAGER_TEMPLATES 1
#endif

namespace {
void Refuse(const std::string& line) {
    std::fprintf(stderr, "switchback: %s\n", line.c_str());
    Log::Info(line);
    Application::Quit(2);
}

// The long-lived managers, found or made as the main screen makes them.
UserDataController* FindOrCreateUserDataController() {
#ifdef SWITCHBACK_HAS_MANAGER_TEMPLATES
    return scenes::FindOrCreateUserDataController();
#else
    if (auto* found = Engine::FindObjectOfType<UserDataController>(true)) return found;
    GameObject* obj = GameObject::Create("UserDataController");
    auto* udc = obj->AddComponent<UserDataController>();
    udc->KeepAlive();
    return udc;
#endif
}

void FindOrCreateSoundManager() {
#ifdef SWITCHBACK_HAS_MANAGER_TEMPLATES
    scenes::FindOrCreateSoundManager();
#endif
}

void FindOrCreateAdManager() {
#ifdef SWITCHBACK_HAS_MANAGER_TEMPLATES
    scenes::FindOrCreateAdManager();
#endif
}

void OpenAndPlay(std::optional<int> world, std::optional<int> level) {
    UserDataController* udc = UserDataController::Instance;
    if (!udc) return;
    std::shared_ptr<WorldData> opened;
    if (world) {
        opened = udc->GetWorldDataBy(*world);
        if (!opened) {
            Refuse(Format("--play: there is no world with id {0}", *world));
            return;
        }
    } else {
        for (const auto& w : udc->GetUserData().worldData)
            if (w && w->unlockedStatus) { opened = udc->GetWorldDataBy(w->id); break; }
        if (!opened) {
            Refuse("no open world to play");
            return;
        }
    }
    if (level && *level > std::max(1, opened->levelCount)) {
        Refuse(Format("--play: world {0} has {1} levels, not {2}", opened->id, opened->levelCount, *level));
        return;
    }
    // Without a level: the world's current level (a finished world replays its last one).
    udc->currentLoadedData.loadedLevel =
        level ? *level : std::clamp(opened->progress, 1, std::max(1, opened->levelCount));
    Log::Info(Format("play world {0} level {1}", opened->id, udc->currentLoadedData.loadedLevel));
    SceneManager::LoadScene(scenes::MAIN_PLAY);
}
}  // namespace

bool ValidatePlayArguments(int /*world*/, int level, std::string& error) {
    if (level < 1) {
        error = Format("--play: level {0} is below 1 (levels count from 1)", level);
        return false;
    }
    return true;
}

void StartPlay(std::optional<int> world, std::optional<int> level) {
    if (level) {
        std::string error;
        if (!ValidatePlayArguments(world.value_or(0), *level, error)) {
            Refuse(error);
            return;
        }
    }
    // The same order as the main screen: sound, player data (loaded), ads.
    FindOrCreateSoundManager();
    UserDataController* udc = FindOrCreateUserDataController();
    FindOrCreateAdManager();
    udc->LoadDataFromLocal([world, level] { OpenAndPlay(world, level); });
}
