#include "play/SceneNavigation.h"

#include "platform/core/Scene.h"
#include "play/MainGameController.h"

SceneNavigation::SceneNavigation(MainGameController* controller) : gameController(controller) {}

void SceneNavigation::BroadcastLoadSceneCommand(const std::string& sceneName) {
    // Only a navigation built for the main screen has the screen's event to raise.
    if (broadcast_) broadcast_(sceneName);
}

void SceneNavigation::LoadScene(const std::string& sceneName) {
    SceneManager::LoadScene(sceneName);
}

void SceneNavigation::LoadPlayScene() {
    LoadScene(mainPlaySceneName);
}

void SceneNavigation::ReloadScene() {
    SceneManager::ReloadActiveScene();
}
