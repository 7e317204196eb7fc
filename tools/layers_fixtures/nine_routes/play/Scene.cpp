/*
 * Computes LevelOf from the scene, the clock and the data folder.
 */
#include "play/Scene.h"

#include "data/Relative.h"
#include "platform/Clock.h"
// A fresh scene gives 3 + 1 + 2 = 6; scene is dereferenced, so it must not be null.
int LevelOf(PlayScene* scene) { return scene->level + Ticks() + DataRelative(); }
