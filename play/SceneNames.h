#pragma once
// The names of the game's scenes, in build order: the splash (index 0), "MainScreen" (1),
// "MainPlay" (2). Scene navigation and the scene registration both use them.
#include <string>

namespace scenes {
inline const std::string SPLASH = "Splash";
inline const std::string MAIN_SCREEN = "MainScreen";
inline const std::string MAIN_PLAY = "MainPlay";
}  // namespace scenes
