// The runner's travel, moves, jumps, snap, the end of a run and the revive.
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "play/MainGameController.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/CameraManager.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "tests/runner/RunnerFixture.h"

namespace {
// Heading 0 for seven tiles (x = 0..24), then heading 90 up from (24, 0) for six more tiles.
struct Corner {
    std::vector<Vec3Int> track;
    // The turn indicator sits on the corner tile itself and asks for heading 90 without a jump.
    std::vector<Move> moves{{{24, 0, 0}, 90, false}};
    Corner() {
        track = Straight({0, 0, 0}, 0, 7);
        // The second stretch starts one tile above the corner, so the corner tile is not laid
        // twice. Its centres run from y = 4 to 24 and its last edge is at 26.
        for (Vec3Int c : Straight({24, 4, 0}, 90, 6)) track.push_back(c);
    }
};
}  // namespace

TEST_F(RunnerTest, SpeedGrowsByOneEveryTenLevels) {
    SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 3), {}, {}, 0));
    struct Case {
        int level;
        float speed;
    };
    // The speed is 12 plus the level divided by ten, rounded down: level 25 gives 12 + 2 = 14.
    for (Case c : {Case{0, 12}, {1, 12}, {9, 12}, {10, 13}, {19, 13}, {20, 14}, {25, 14}, {29, 14}, {30, 15}}) {
        movement->UpdateSpeed(c.level);
        EXPECT_FLOAT_EQ(movement->speed, c.speed) << "level " << c.level;
    }
}

TEST_F(RunnerTest, EachHeadingMovesAlongItsOwnAxisAtSpeedTimesTime) {
    struct Case {
        int heading;
        Vec3 perSecond;
    };
    for (Case c : {Case{0, {12, 0, 0}}, {90, {0, 12, 0}}, {180, {-12, 0, 0}}, {-90, {0, -12, 0}}, {270, {0, -12, 0}}}) {
        // The level is a single tile, so the runner soon leaves it. That does not matter here, as
        // the result of RunFrame is ignored and only the distance is measured.
        GameObject* level = MakeLevel("level_" + std::to_string(c.heading + 100), {{0, 0, 0}}, {}, {}, c.heading);
        SpawnRunner(level);
        movement->StartMove();
        Vec3 from = RunnerPos();
        // Thirty frames are half a second, so speed 12 should carry the runner 6 units.
        for (int i = 0; i < 30; ++i) RunFrame();
        Vec3 moved = RunnerPos() - from;
        EXPECT_NEAR(moved.x, c.perSecond.x * 0.5f, 1e-3) << "heading " << c.heading;
        EXPECT_NEAR(moved.y, c.perSecond.y * 0.5f, 1e-3) << "heading " << c.heading;
        EXPECT_FLOAT_EQ(moved.z, 0);
        GameObject::Destroy(players->character.Get());
        GameObject::Destroy(level);
        Step();
    }
}

TEST_F(RunnerTest, SpawnFacesTheStartHeadingAndStandsStillUntilTheRunStarts) {
    SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 90, 3), {}, {}, 90));
    GameObject* c = players->character.Get();
    EXPECT_EQ(c->tag, "Player");
    EXPECT_NEAR(math::Repeat360(c->localEulerAngles.z), 90, 1e-3);
    EXPECT_EQ(movement->currentAction->angle, 90);
    // lastAngle holds 999, which is no heading of a track, until StartMove puts the start heading
    // there.
    EXPECT_EQ(movement->lastAngle, 999);
    // Step alone does not call Movement; the fixture does that in RunFrame. This checks that the
    // engine's own updates leave the runner in place.
    Step(10);
    EXPECT_EQ(RunnerPos(), Vec3(0, 0, 0));

    movement->StartMove();
    EXPECT_TRUE(Logged("start move"));
    EXPECT_EQ(movement->lastAngle, 90);
    // The trigger may still be waiting or may already have led to the state, depending on when the
    // animator last updated, so both count.
    EXPECT_TRUE(movement->animator->IsTriggerSet("run-trigger") || movement->animator->IsInState("run"));
    // The camera turns to the heading's slant.
    StepSeconds(0.6);
    EXPECT_NEAR(math::Repeat360(controller->cameraManager->targetCamera->gameObject()->EulerAngles().z),
                CameraManager::CameraAngleFor(90), 1e-3);
}

TEST_F(RunnerTest, AWellTimedTapTurnsOntoTheNextStretch) {
    Corner level;
    SpawnRunner(MakeLevel("level_0", level.track, {}, level.moves, 0));
    movement->StartMove();
    // RunTo stops at the first frame with x at or past 24, at most 0.2 units late. The corner tile
    // reaches 2 units to each side, so the turn still lands on the second stretch.
    ASSERT_TRUE(RunTo(0, 24));
    EXPECT_TRUE(RunFrame(true));
    EXPECT_EQ(movement->lastAngle, 90);
    EXPECT_EQ(swings, 1);
    EXPECT_EQ(movement->lastAction->angle, 90);
    // RunUntilOff answers -1 when the runner stays on the track. In 1.5 s it climbs about 18
    // units, short of the last edge at 26.
    EXPECT_EQ(RunUntilOff(1.5), -1);
    EXPECT_NEAR(RunnerPos().x, 24, 0.25);
    EXPECT_GT(RunnerPos().y, 15);
    EXPECT_NEAR(math::Repeat360(players->character->localEulerAngles.z), 90, 1e-3);
}

TEST_F(RunnerTest, AMistimedTapSendsTheRunnerOffTheTrack) {
    Corner level;
    SpawnRunner(MakeLevel("level_0", level.track, {}, level.moves, 0));
    movement->StartMove();
    // Two tiles early: the runner turns where it is and leaves the tile sideways.
    ASSERT_TRUE(RunTo(0, 16));
    EXPECT_TRUE(RunFrame(true));
    // From the middle of the tile to its edge takes 2 / 12 s, about 0.17 s.
    double off = RunUntilOff(1);
    ASSERT_GT(off, 0);
    EXPECT_LT(off, 0.25);  // the tile's edge is two units away
    EXPECT_NEAR(RunnerPos().x, 16, 0.25);
}

TEST_F(RunnerTest, ATapThatNeverComesRunsOffTheEndOfTheStretch) {
    Corner level;
    SpawnRunner(MakeLevel("level_0", level.track, {}, level.moves, 0));
    movement->StartMove();
    // An indicator turns nobody by itself. Without a tap the heading stays 0 and the edge at 26 is
    // reached after about 2.2 s, well within the five allowed.
    double off = RunUntilOff(5);
    ASSERT_GT(off, 0);
    EXPECT_NEAR(RunnerPos().x, 26, 0.25);  // the corner tile ends at x = 26
}

TEST_F(RunnerTest, AnUnjumpedGapEndsTheRunAndAJumpCarriesTheRunnerOverIt) {
    // x = 0..16 track, a gap at 20, track again from 24 to 40; the jump indicator at 16.
    std::vector<Vec3Int> track = Straight({0, 0, 0}, 0, 5);
    for (Vec3Int c : Straight({24, 0, 0}, 0, 5)) track.push_back(c);
    std::vector<Move> moves{{{16, 0, 0}, 0, true}};

    SpawnRunner(MakeLevel("level_0", track, {{20, 0, 0}}, moves, 0));
    movement->StartMove();
    // The gap tile has no collider, so the on-track test fails over it just as it does beside the
    // track.
    double off = RunUntilOff(5);
    ASSERT_GT(off, 0);
    EXPECT_NEAR(RunnerPos().x, 18, 0.25);  // the last solid tile ends at x = 18

    // The second half runs the same track again with a new runner and level, this time with the
    // tap.
    GameObject::Destroy(players->character.Get());
    GameObject::Destroy(currentLevel);
    Step();
    SpawnRunner(MakeLevel("level_1", track, {{20, 0, 0}}, moves, 0));
    movement->StartMove();
    ASSERT_TRUE(RunTo(0, 16));
    EXPECT_TRUE(RunFrame(true));
    EXPECT_TRUE(movement->jumping);
    // At speed 12 the two legs of the jump take 0.3 s each, which is 7.2 units: from 16 to about
    // 23.2, beyond the 22 where the next tile begins. The on-track test is skipped while the
    // runner is in the air.
    EXPECT_EQ(RunUntilOff(2), -1);
    EXPECT_FALSE(movement->jumping);
    EXPECT_GT(RunnerPos().x, 38);
}

TEST_F(RunnerTest, AJumpOnTheSameHeadingTurnsNothingButJumpsAndAsksTheCamera) {
    SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 10), {}, {{{8, 0, 0}, 0, true}}, 0), 24);
    movement->StartMove();
    Step();  // the indicators join the queue
    // Drops the lines logged so far, so the camera line checked below can only come from this
    // action.
    Log::ClearCapture();
    movement->PerformAction();
    EXPECT_EQ(swings, 0);
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(Logged("rotate angle camera 0"));
    EXPECT_TRUE(movement->jumping);
    // Speed 14: each leg 3.6 / 14 s, up to 1.2 times the scale and back.
    EXPECT_FLOAT_EQ(movement->animator->speed, 14.f / 12.f);
    float leg = 3.6f / 14;
    // A leg of 0.257 s is 15.4 frames, rounded up to 16. The loop therefore runs 34 frames, enough
    // for the whole jump of about 31.
    int legFrames = int(std::ceil(leg * 60));
    float peak = 0;
    for (int i = 0; i < 2 * legFrames + 2; ++i) {
        RunFrame();
        peak = std::max(peak, players->character->localScale.x);
        // Index 29 is the thirtieth frame, 0.5 s in, just before the jump's end at 0.514 s.
        if (i == 2 * legFrames - 3) {
            EXPECT_TRUE(movement->jumping);
        }
    }
    EXPECT_FALSE(movement->jumping);
    // The peak is 4 * 1.2. A frame seldom falls exactly on it, hence the tolerance.
    EXPECT_NEAR(peak, 4.8f, 0.05f);
    EXPECT_FLOAT_EQ(players->character->localScale.x, 4);
}

TEST_F(RunnerTest, ASecondJumpInTheAirScalesFromTheSizeReachedAndBack) {
    SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 10), {}, {{{8, 0, 0}, 0, true}, {{12, 0, 0}, 0, true}}, 0));
    movement->StartMove();
    Step();
    movement->PerformAction();
    // Nine frames are 0.15 s, half of the rising leg at speed 12, so the second jump starts while
    // the scale is still growing.
    for (int i = 0; i < 9; ++i) RunFrame();
    float reached = players->character->localScale.x;
    ASSERT_GT(reached, 4.2f);
    movement->PerformAction();
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        RunFrame();
        peak = std::max(peak, players->character->localScale.x);
    }
    // The second jump takes the size at its start as its base. If 4.4 was reached, it rises to
    // 5.28 and comes back to 4.4, not to 4.
    EXPECT_NEAR(peak, reached * 1.2f, 0.05f);
    EXPECT_NEAR(players->character->localScale.x, reached, 1e-3);
    EXPECT_FALSE(movement->jumping);
    EXPECT_EQ(jumps, 2);
}

TEST_F(RunnerTest, ATapWithNoWaitingIndicatorChangesNothing) {
    SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 3), {}, {}, 0));
    movement->StartMove();
    Step();
    movement->PerformAction();
    // StartMove has used up the start action and the level has no other, so the queue is empty.
    // lastAngle keeps the 0 that StartMove gave it.
    EXPECT_FALSE(movement->currentAction);
    EXPECT_FALSE(movement->lastAction);
    EXPECT_EQ(movement->lastAngle, 0);
    EXPECT_EQ(swings + jumps, 0);
}

TEST_F(RunnerTest, ASnapMoveHoldsTravelAndProtectionThenLandsOnThePoint) {
    SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 3), {}, {}, 0), 20);  // speed 14
    movement->StartMove();
    movement->protectTime = 0.5f;
    bool called = false;
    // The callback must come with the arrival: not yet one frame before the end, and done in the
    // last one.
    movement->SnapToPos({30, 8}, [&] { called = true; });
    // 14 / 12 * 0.5 s at constant pace; nothing else moves the runner meanwhile.
    double snap = 14.0 / 12 * 0.5;
    int frames = int(std::ceil(snap * 60));
    for (int i = 0; i < frames - 1; ++i) RunFrame();
    EXPECT_FALSE(called);
    EXPECT_FLOAT_EQ(movement->protectTime, 0.5f);
    RunFrame();
    EXPECT_TRUE(called);
    EXPECT_NEAR(RunnerPos().x, 30, 1e-3);
    EXPECT_NEAR(RunnerPos().y, 8, 1e-3);
    RunFrame();  // travel resumes
    // One frame at speed 14 is 0.233 units. The protection, held at 0.5 during the snap, starts to
    // run down again in the same frame.
    EXPECT_NEAR(RunnerPos().x, 30 + 14.f / 60, 1e-3);
    EXPECT_LT(movement->protectTime, 0.5f);
}

TEST_F(RunnerTest, FrozenTimeStopsTravelButATapStillTurns) {
    Corner level;
    SpawnRunner(MakeLevel("level_0", level.track, {}, level.moves, 0));
    movement->StartMove();
    Step();
    Time::SetTimeScale(0);
    Vec3 at = RunnerPos();
    for (int i = 0; i < 30; ++i) RunFrame();
    EXPECT_EQ(RunnerPos(), at);
    // The engine still updates at time scale 0, so the tap is handled, while the distance
    // travelled is multiplied by a time of zero.
    RunFrame(true);
    EXPECT_EQ(movement->lastAngle, 90);
    EXPECT_EQ(swings, 1);
    EXPECT_EQ(RunnerPos(), at);
    // The time scale is static state and not part of the scene, so the test puts it back itself.
    Time::SetTimeScale(1);
}

TEST_F(RunnerTest, ReviveStandsOnTheLastIndicatorAndTheReviveTapTakesItAgainWithProtection) {
    Corner level;
    SpawnRunner(MakeLevel("level_0", level.track, {}, level.moves, 0));
    movement->StartMove();
    ASSERT_TRUE(RunTo(0, 16));
    RunFrame(true);  // too early: off the track
    ASSERT_GT(RunUntilOff(1), 0);
    // The early tap took the corner's indicator although the runner was still at 16, so this is
    // the place the revive returns to.
    GameObject* indicator = movement->lastAction->gameObject();
    movement->OnGameOver();
    StepSeconds(1.5);  // the end panel, the video...

    movement->Revive();
    EXPECT_TRUE(movement->animator->IsTriggerSet("revive-trigger") || movement->animator->IsInState("revive"));
    // The runner left the track near x = 16 but stands on the indicator's tile, from which the
    // second stretch can be run.
    EXPECT_EQ(RunnerPos(), Vec3(24, 0, 0));
    EXPECT_EQ(players->character->localScale, Vec3(4, 4, 4));
    ASSERT_EQ(actions->GetNextAction(), indicator->GetComponent<Actions>());
    // Back in the queue as it was: still faded out, not lit again.
    Step(40);
    EXPECT_FLOAT_EQ(indicator->Find("ActionSprite/circle")->GetComponent<Sprite>()->color.a, 0);

    // The first start logged the same line, so the capture is emptied before the check.
    Log::ClearCapture();
    movement->StartMoveRevive();
    EXPECT_TRUE(Logged("start move"));
    EXPECT_FLOAT_EQ(movement->protectTime, 1);
    EXPECT_EQ(actions->GetNextAction(), nullptr);  // the re-added indicator was taken at once
    EXPECT_EQ(movement->lastAngle, 90);
    // After 59 frames of 1/60 s a sixtieth of the second is left, and the next frame uses it up.
    // The small tolerance below allows for float rounding.
    for (int i = 0; i < 59; ++i) {
        RunFrame();
        ASSERT_GT(movement->protectTime, 0) << "frame " << i;
    }
    RunFrame();
    EXPECT_LE(movement->protectTime, 1e-4);
    // The protected second led from y = 0 to about 12. One more second leads to about 24, still
    // short of the end at 26.
    EXPECT_EQ(RunUntilOff(1), -1);  // up the second stretch
    EXPECT_NEAR(RunnerPos().x, 24, 1e-3);
}

TEST_F(RunnerTest, ReviveWithoutATakenIndicatorReloadsThePlayScene) {
    SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 3), {}, {}, 0));
    movement->StartMove();
    // The three tiles end at x = 10 and hold no indicator, so the run is lost with nothing for
    // Revive to return to.
    ASSERT_GT(RunUntilOff(3), 0);
    movement->OnGameOver();
    // The one build so far is SetUp's own load.
    EXPECT_EQ(sceneBuilds, 1);
    movement->Revive();
    Step();
    EXPECT_EQ(sceneBuilds, 2);
}

TEST_F(RunnerTest, ReviveAfterTheTakenIndicatorsWereDroppedReloadsTheScene) {
    Corner level;
    SpawnRunner(MakeLevel("level_0", level.track, {}, level.moves, 0));
    movement->StartMove();
    ASSERT_TRUE(RunTo(0, 24));
    RunFrame(true);
    actions->ClearStoredAction();  // a level load
    Step();
    // Clearing the store also empties lastAction, although the turn was taken. Revive then goes
    // the same way as without an indicator and loads the scene again.
    EXPECT_FALSE(movement->lastAction);
    movement->Revive();
    Step();
    EXPECT_EQ(sceneBuilds, 2);
}
