// The runner in the real play scene, judged by the real level controller: a gap that is not
// jumped ends the run where the track stops, one that is jumped is crossed, and a tap well before
// the turn sends the runner off sideways.
#include "levels/LevelFileData.h"
#include "play/GameStates.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/PlayerMovement.h"
#include "tests/play/PlayFixture.h"

class RunnerPlaySceneTest : public PlayTest {};

TEST_F(RunnerPlaySceneTest, AGapThatIsNotJumpedEndsTheRunWhereTheTrackStops) {
    StartRunPastFirstTap(true);
    ASSERT_TRUE(StepUntil([&] { return Lost(); }, 300));
    EXPECT_TRUE(Logged("gameover"));
    // The take-off tile ends at x = 26: the runner went no further than the first frame past it.
    EXPECT_NEAR(Movement()->gameObject()->Position().x, 26, 0.3);
    EXPECT_FALSE(Movement()->jumping);
}

TEST_F(RunnerPlaySceneTest, AJumpOnTheTakeOffTileCarriesTheRunnerOverTheGap) {
    StartRunPastFirstTap(true);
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
    StartRunPastFirstTap(false);  // the fixture level turns to 90 at x = 36
    ASSERT_TRUE(StepUntil([&] { return Movement()->gameObject()->Position().x >= 32; }, 300));
    TapTrack();
    ASSERT_TRUE(StepUntil([&] { return Lost(); }, 120));
    EXPECT_TRUE(Logged("gameover"));
    Vec3 p = Movement()->gameObject()->Position();
    EXPECT_NEAR(p.x, 32, 0.5);  // it turned where it was
    EXPECT_GT(p.y, 1.5);        // and left the tile across its side (the tile spans y -2..2)
    EXPECT_LT(p.y, 2.5);
}
