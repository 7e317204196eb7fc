#pragma once
// The perfect player's walk over a laid-out level: from the start point along the start heading,
// turning at each turn indicator, in the air for 7.2 units after each jump indicator. A level is
// winnable when, on the ground, the runner's two test points (one unit to either side) always lie
// on the level's solid cells as the level controller builds them (a later tile replaces an earlier
// one in its cell, gap cells have no shape); no tile after the first lies on the start cell; and
// past the last tile the runner leaves the level while both points are inside the start tile that
// the next level puts at the end point.
#include <cstddef>
#include <memory>
#include <string>

#include "levels/LevelFileData.h"

struct LevelWalkResult {
    bool winnable = false;
    std::string reason;  ///< why not, for logs and tests
    explicit operator bool() const { return winnable; }
};

/// Walks `level`; `step` is the distance between judged points, in world units.
LevelWalkResult WalkLevel(const TileMapJsonData& level, float step = 0.1f);

/// The same walk taken a few judged points at a time, so that it can be spread over frames. The
/// level must outlive the walker and stay unchanged while it walks.
class LevelWalker {
public:
    explicit LevelWalker(const TileMapJsonData& level, float step = 0.1f);
    ~LevelWalker();
    LevelWalker(LevelWalker&&) noexcept;
    LevelWalker& operator=(LevelWalker&&) noexcept;

    /// Walks on for at most `maxPoints` judged points; true once the walk has ended.
    bool Run(size_t maxPoints);
    bool ended() const;
    /// The verdict, once ended.
    const LevelWalkResult& result() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};
