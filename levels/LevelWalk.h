#pragma once
// The perfect player's walk over a laid-out level: from the start point along the start heading,
// turning at each turn indicator, in the air for 7.2 units after each jump indicator. A level is
// winnable when, on the ground, the runner's two test points (one unit to either side) always lie
// on the level's solid cells as the level controller builds them (a later tile replaces an earlier
// one in its cell, gap cells have no shape); no tile after the first lies on the start cell; and
// past the last tile the runner leaves the level while both points are inside the start tile that
// the next level puts at the end point.
#include <string>

#include "levels/LevelFileData.h"

struct LevelWalkResult {
    bool winnable = false;
    std::string reason;  ///< why not, for logs and tests
    explicit operator bool() const { return winnable; }
};

/// Walks `level`; `step` is the distance between judged points, in world units.
LevelWalkResult WalkLevel(const TileMapJsonData& level, float step = 0.1f);
