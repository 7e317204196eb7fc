#pragma once
// Headings of the runner and of the track: degrees counterclockwise from +x. On the track a
// heading is always a quarter turn (0, 90, 180 or 270). Every conversion of a heading to radians
// and every step from one track tile to the next goes through here.
#include <cmath>

#include "platform/core/Math.h"

namespace headings {
/// A quarter turn, in degrees: the track's headings are its multiples.
inline constexpr int QUARTER_TURN = 90;
/// The heading of a runner that has not set off yet (no direction).
inline constexpr int NOT_SET_OFF = 999;
/// A track tile is this many cells wide, so the next tile on a heading lies this many cells on.
inline constexpr int TILE_CELLS = 4;

/// `degrees` in radians.
constexpr float Radians(float degrees) { return degrees * math::DEG2RAD; }

/// The unit direction of `degrees` in the plane.
inline Vec2 Direction(float degrees) {
    const float r = Radians(degrees);
    return {std::cos(r), std::sin(r)};
}

/// The quarter turn `degrees` is nearest to, as 0 (east), 1 (north), 2 (west) or 3 (south).
constexpr int QuarterOf(int degrees) {
    const int x = degrees + QUARTER_TURN / 2;
    const int turns = x >= 0 ? x / QUARTER_TURN : -((-x + QUARTER_TURN - 1) / QUARTER_TURN);  // rounded down
    return ((turns % 4) + 4) % 4;
}

/// The step from a track tile to the next one on `degrees` (a heading off the quarter turns
/// counts as the nearest one): TILE_CELLS cells along one axis.
constexpr Vec3Int Step(int degrees) {
    constexpr Vec3Int STEPS[4] = {{TILE_CELLS, 0, 0}, {0, TILE_CELLS, 0}, {-TILE_CELLS, 0, 0}, {0, -TILE_CELLS, 0}};
    return STEPS[QuarterOf(degrees)];
}
}  // namespace headings
