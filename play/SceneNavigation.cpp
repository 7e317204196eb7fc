#include "play/SceneNavigation.h"

#include "platform/core/Scene.h"
#include "play/MainGameController.h"

#if __has_include("menus/MainUIManager.h")
#include "menus/MainUIManager.h"
#define SWITCHBACK_HAS_MENUS 1
#endif

SceneNavigation::SceneNavigation(MainGameController* controller) : gameController(controller) {}

#ifdef SWITCHBACK_HAS_MENUS
SceneNavigation::SceneNavigation(MainUIManager* mainUI) : mainPlaySceneName("MainPlay"), uIManager(mainUI) {}

void SceneNavigation::BroadcastLoadSceneCommand(const std::string& sceneName) {
    if (MainUIManager* ui = uIManager.Get()) ui->eventSceneLoad.Invoke(sceneName);
}
#else
// Until the main screen exists nobody builds a navigation for it and nobody broadcasts.
SceneNavigation::SceneNavigation(MainUIManager*) : mainPlaySceneName("MainPlay") {}

void SceneNavigation::BroadcastLoadSceneCommand(const std::string& sceneName) {
    LoadScene(sceneName);
}
#endif

void SceneNavigation::LoadScene(const std::string& sceneName) {
    SceneManager::LoadScene(sceneName);
}

void SceneNavigation::LoadPlayScene() {
    LoadScene(mainPlaySceneName);
}

void SceneNavigation::ReloadScene() {
    SceneManager::ReloadActiveScene();
}
