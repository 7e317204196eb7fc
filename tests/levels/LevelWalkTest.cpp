// The perfect player's walk over a level: tracks that can be won pass, and each way a track can
// break itself (a gap cut into earlier track, the start tile replaced, an end that never leaves the
// level, a gap without a jump, a move the runner never reaches) fails with its reason.
#include <gtest/gtest.h>

#include "levels/LevelWalk.h"
#include "tests/levels/LevelsFixture.h"

using leveltest::Track;

namespace {
struct WalkCase {
    const char* what;
    TileMapJsonData level;
    bool winnable;
    const char* reason;  // part of the reason when it is not
};

TileMapJsonData WithoutMove(TileMapJsonData level, size_t index) {
    level.listActionJsonData.erase(level.listActionJsonData.begin() + long(index));
    return level;
}

TileMapJsonData MoveShifted(TileMapJsonData level, size_t index, Vec2 by) {
    level.listActionJsonData[index].position = level.listActionJsonData[index].position + by;
    return level;
}

std::vector<WalkCase> Cases() {
    return {
        {"a straight level", Track(0).Straight(6).Level(), true, ""},
        {"turns and a jump", leveltest::FixtureLevel(0), true, ""},
        {"heading 270 with a jump", leveltest::FixtureLevel(0, 270), true, ""},
        {"a jump right before the end", Track(90).Straight(5).Jump().Level(), true, ""},
        {"a gap laid over earlier track",
         Track(0).Straight(10).Turn(90).Straight(2).Turn(180).Straight(3).Turn(270).Jump().Straight(6).Level(), false,
         "off the track"},
        {"a tile on the start cell", Track(0).Straight(5).Put(BASE_TILE, {0, 0, 0}, 0).Level(), false, "start cell"},
        {"an end that runs back down its own track",
         Track(90).Straight(10).Turn(0).Turn(90).Straight(1).Turn(180).Turn(270).Level(), false, "leave"},
        {"a gap without its jump", WithoutMove(Track(0).Straight(5).Jump().Straight(5).Level(), 0), false, "off"},
        {"a turn beside the runner's line", MoveShifted(leveltest::FixtureLevel(0), 0, {0, 4}), false, "runner's way"},
        {"a missing turn", WithoutMove(leveltest::FixtureLevel(0), 0), false, "runner's way"},
    };
}
}  // namespace

TEST(LevelWalkTest, JudgesEachWayATrackCanBreakItself) {
    for (const WalkCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        LevelWalkResult r = WalkLevel(c.level);
        EXPECT_EQ(r.winnable, c.winnable) << r.reason;
        if (!c.winnable) {
            EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
        }
    }
}

TEST(LevelWalkTest, ALaterTileReplacesAnEarlierOneInItsCell) {
    // The same cell first holds track, then a gap: the gap is what the level controller builds.
    TileMapJsonData level = Track(0).Straight(6).Level();
    EXPECT_TRUE(WalkLevel(level));
    level.listTileJsonData.emplace_back(JUMP_TILE, Vec3Int{16, 0, 0}, 4, 0, true, false);
    EXPECT_FALSE(WalkLevel(level));
    // And a gap later filled with track is solid again.
    level.listTileJsonData.emplace_back(BASE_TILE, Vec3Int{16, 0, 0}, 4, 0, false, false);
    EXPECT_TRUE(WalkLevel(level)) << WalkLevel(level).reason;
}
