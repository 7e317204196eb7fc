// The runner in the real play scene, judged by the real level controller: a gap that is not
// jumped ends the run where the track stops, one that is jumped is crossed, and a tap well before
// the turn sends the runner off sideways.
#include "levels/LevelFileData.h"
#include "play/EndGameState.h"
#include "play/GameRunningState.h"
#include "play/WaitForStartState.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/PlayerMovement.h"
#include "tests/play/PlayFixture.h"

namespace {
// The start disc, track along +x to a take-off tile at 24, a gap at 28, and track again from 32
// to 48; one move, the jump at 24.
TileMapJsonData GapLevel(int fileNumber) {
    std::vector<TileJsonData> tiles;
    tiles.emplace_back(START_TILE, Vec3Int{0, 0, 0}, 16, 0, false, false);
    for (int x = 8; x <= 20; x += 4) tiles.emplace_back(BASE_TILE, Vec3Int{x, 0, 0}, 4, 0, false, false);
    tiles.emplace_back(BASE_TILE, Vec3Int{24, 0, 0}, 4, 0, false, true);
    tiles.emplace_back(JUMP_TILE, Vec3Int{28, 0, 0}, 4, 0, true, false);
    for (int x = 32; x <= 48; x += 4) tiles.emplace_back(BASE_TILE, Vec3Int{x, 0, 0}, 4, 0, false, false);
    return TileMapJsonData(LevelFileName(fileNumber), tiles, {ActionJsonData(0, true, Vec2{24, 0})});
}
}  // namespace

class RunnerPlaySceneTest : public PlayTest {
protected:
    /// A finished tutorial, level 1 of the fixture world, optionally with gap levels; runs up to
    /// the first tap and takes it.
    void StartRun(bool gaps) {
        MakePlayer(true, 1, 3);
        if (gaps)
            for (int n = 0; n < 3; ++n) SaveLevelFile(playtest::WORLD, GapLevel(n));
        EnterPlay(1);
        ASSERT_TRUE(StepUntil([&] { return dynamic_cast<WaitForStartState*>(State()) != nullptr; }));
        TapTrack();
        ASSERT_TRUE(StepUntil([&] { return dynamic_cast<GameRunningState*>(State()) != nullptr; }));
        ASSERT_TRUE(StepUntil([&] { return Controller()->actionsController->GetNextAction() != nullptr; }));
    }
    bool Lost() const { return dynamic_cast<EndGameState*>(State()) != nullptr; }
};

TEST_F(RunnerPlaySceneTest, AGapThatIsNotJumpedEndsTheRunWhereTheTrackStops) {
    StartRun(true);
    ASSERT_TRUE(StepUntil([&] { return Lost(); }, 300));
    EXPECT_TRUE(Logged("gameover"));
    // The take-off tile ends at x = 26: the runner went no further than the first frame past it.
    EXPECT_NEAR(Movement()->gameObject()->Position().x, 26, 0.3);
    EXPECT_FALSE(Movement()->jumping);
}

TEST_F(RunnerPlaySceneTest, AJumpOnTheTakeOffTileCarriesTheRunnerOverTheGap) {
    StartRun(true);
    ASSERT_TRUE(TapOnNextIndicator());
    Step(1);
    EXPECT_TRUE(Movement()->jumping);
    EXPECT_EQ(Movement()->lastAction->angle, 0);
    ASSERT_TRUE(StepUntil([&] { return Movement()->gameObject()->Position().x > 44 || Lost(); }, 300));
    EXPECT_FALSE(Lost());
    EXPECT_FALSE(Logged("gameover"));
    EXPECT_FALSE(Movement()->jumping);
}

TEST_F(RunnerPlaySceneTest, ATapFourUnitsBeforeTheTurnLeavesTheTrackSideways) {
    StartRun(false);  // the fixture level turns to 90 at x = 36
    ASSERT_TRUE(StepUntil([&] { return Movement()->gameObject()->Position().x >= 32; }, 300));
    TapTrack();
    ASSERT_TRUE(StepUntil([&] { return Lost(); }, 120));
    EXPECT_TRUE(Logged("gameover"));
    Vec3 p = Movement()->gameObject()->Position();
    EXPECT_NEAR(p.x, 32, 0.5);  // it turned where it was
    EXPECT_GT(p.y, 1.5);         // and left the tile across its side (the tile spans y -2..2)
    EXPECT_LT(p.y, 2.5);
}
