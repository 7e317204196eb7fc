#pragma once
// The game's scenes, registered in build order: the splash (index 0), "MainScreen" (1),
// "MainPlay" (2).
#include <string>

namespace scenes {
inline const std::string SPLASH = "Splash";
inline const std::string MAIN_SCREEN = "MainScreen";
inline const std::string MAIN_PLAY = "MainPlay";
void RegisterAll();
}  // namespace scenes
