#pragma once
// What the menus show of a world's progress. A world's `progress` is its first level not yet won,
// so winning the last level leaves it one past `levelCount`: that marks a completed world, and
// no screen shows or starts a level past the last one.
#include <algorithm>

#include "data/UserData.h"

namespace world_progress {
/// Every level of the world is won.
inline bool IsCompleted(const WorldData& world) { return world.levelCount > 0 && world.progress > world.levelCount; }

/// The level the player is at, as shown: `progress` capped at the world's last level (and at
/// least 1, the first level).
inline int ShownLevel(const WorldData& world) {
    int level = std::max(world.progress, 1);
    return world.levelCount > 0 ? std::min(level, world.levelCount) : level;
}
}  // namespace world_progress
