/*
 * Ties each scene name to the function that builds it, in the order that gives the scenes their
 * indices.
 */
#include "scenes/Scenes.h"

#include "platform/core/Scene.h"
#include "scenes/MainScreen.h"
#include "scenes/PlayScene.h"
#include "scenes/SplashScene.h"

namespace scenes {
void RegisterAll() {
    // Starting from empty keeps a repeated call from adding duplicates.
    SceneManager::ClearRegistry();
    SceneManager::Register(SPLASH, [](Scene& s) { BuildSplashScene(s); });
    SceneManager::Register(MAIN_SCREEN, [](Scene& s) { BuildMainScreen(s); });
    SceneManager::Register(MAIN_PLAY, [](Scene& s) { BuildPlayScene(s); });
}
}  // namespace scenes
