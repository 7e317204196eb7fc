#include "play/SceneNavigation.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "play/MainGameController.h"

SceneNavigation::SceneNavigation(RaiseSceneLoad raiseSceneLoad)
    : mainPlaySceneName(scenes::MAIN_PLAY), broadcast_(std::move(raiseSceneLoad)) {}

SceneNavigation::SceneNavigation(MainGameController* controller) : gameController(controller) {}

bool SceneNavigation::Claim(const std::string& sceneName) {
    if (loadRequested_) {
        Log::Info("scene load already requested: " + sceneName + " ignored");
        return false;
    }
    // A name that is not registered loads nothing (the scene manager says so): it claims nothing.
    loadRequested_ = SceneManager::IsRegistered(sceneName);
    return true;
}

void SceneNavigation::BroadcastLoadSceneCommand(const std::string& sceneName) {
    // Only a navigation built for the main screen has the screen's event to raise.
    if (!broadcast_ || !Claim(sceneName)) return;
    broadcast_(sceneName);
}

void SceneNavigation::LoadScene(const std::string& sceneName) {
    if (Claim(sceneName)) SceneManager::LoadScene(sceneName);
}

void SceneNavigation::LoadPlayScene() { LoadScene(mainPlaySceneName); }

void SceneNavigation::ReloadScene() { LoadScene(SceneManager::ActiveSceneName()); }
