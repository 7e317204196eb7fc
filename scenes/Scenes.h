#pragma once
// The game's scenes, registered in build order under the names of play/SceneNames.h.
#include "play/SceneNames.h"

namespace scenes {
void RegisterAll();
}  // namespace scenes
