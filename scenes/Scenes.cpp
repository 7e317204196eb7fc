#include "scenes/Scenes.h"

#include "platform/core/Scene.h"

namespace scenes {
void RegisterAll() {
    SceneManager::ClearRegistry();
    SceneManager::Register(SPLASH, [](Scene&) {});
    SceneManager::Register(MAIN_SCREEN, [](Scene&) {});
    SceneManager::Register(MAIN_PLAY, [](Scene&) {});
}
}  // namespace scenes
