/*
 * Goes straight to a world and level: it creates the managers, loads the player's record, and lets
 * the load's callback choose the world, check the level and open the play scene. A level below 1
 * is refused before anything is created; checks that need the record wait for the callback. A
 * refusal leaves the loaded level and the scene as they were.
 */
#include "app/PlayStart.h"

#include <algorithm>
#include <cstdio>

#include "data/UserDataController.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/Scenes.h"

namespace {
// Control returns to the caller, which must return too or the scene would still load.
void Refuse(const std::string& line) {
    // A command line error, like the parser's: one line on stderr, exit code 2.
    std::fprintf(stderr, "switchback: %s\n", line.c_str());
    Application::Quit(2);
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
        // Takes the first unlocked world in the record's order, skipping null entries.
        for (const auto& w : udc->GetUserData().worldData)
            if (w && w->unlockedStatus) {
                opened = udc->GetWorldDataBy(w->id);
                break;
            }
        if (!opened) {
            Refuse("no open world to play");
            return;
        }
    }
    // A levelCount of 0 still allows level 1. The same lower bound keeps the clamp below valid,
    // since std::clamp needs low <= high.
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

// The world is not checked here, because its id can be looked up only once the record is loaded.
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
    scenes::FindOrCreateSoundManager();
    UserDataController* udc = scenes::FindOrCreateUserDataController();
    scenes::FindOrCreateAdManager();
    // Captured by value, so the callback does not depend on StartPlay's parameters still existing.
    udc->LoadDataFromLocal([world, level] { OpenAndPlay(world, level); });
}
