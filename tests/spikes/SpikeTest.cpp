// Frame-time spikes in the real play scene: a frame of 0, a quarter second, five seconds (back from
// the background), a negative time or not-a-number is clamped to 0 .. 0.1 s before anything moves,
// so a runner never goes further than speed x 0.1 s (under two units, a tile is four) in one frame:
// it cannot hop over a gap, run past a turn without leaving the track, or step past an indicator
// without a frame in which the move can be taken. And the perfect player, with such frames mixed
// into a run of real generated levels, still wins every level.
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "data/UserDataController.h"
#include "levels/LevelFileData.h"
#include "platform/core/Time.h"
#include "play/Autoplay.h"
#include "play/GameStates.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/PlayerMovement.h"
#include "tests/play/PlayFixture.h"
#include "tools/soak/SoakRun.h"

namespace {
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr float MAX_STEP = 0.1f;

struct Spike {
    const char* name;
    double raw;
    float counted;  ///< the frame time the game runs on
};
const Spike SPIKES[] = {
    {"Zero", 0.0, 0.f},           {"QuarterSecond", 0.25, MAX_STEP},       {"FiveSeconds", 5.0, MAX_STEP},
    {"Negative", -0.5, 0.f},      {"NotANumber", NOT_A_NUMBER, 0.f},       {"Infinite", INF, MAX_STEP},
    {"MinusInfinite", -INF, 0.f}, {"Ordinary", 1.0 / 60, float(1.0 / 60)},
};
/// The spikes that move the runner.
const Spike MOVING_SPIKES[] = {SPIKES[1], SPIKES[2], SPIKES[5], SPIKES[7]};
std::string SpikeName(const ::testing::TestParamInfo<Spike>& i) { return i.param.name; }

class SpikeTest : public PlayTest, public ::testing::WithParamInterface<Spike> {
protected:
    Vec3 Runner() const { return Movement()->gameObject()->Position(); }
};
class MovingSpikeTest : public SpikeTest {};
}  // namespace

TEST_P(SpikeTest, TheFrameIsClampedBeforeAnythingMoves) {
    const Spike s = GetParam();
    StartRunPastFirstTap(false);
    Step(3);  // running along +x
    const Vec3 before = Runner();
    const double timeBefore = Time::time();
    Step(1, s.raw);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), s.counted);
    EXPECT_FLOAT_EQ(Time::deltaTime(), s.counted);
    EXPECT_NEAR(Time::time() - timeBefore, s.counted, 1e-6);
    EXPECT_FALSE(std::isnan(Runner().x) || std::isnan(Runner().y));
    EXPECT_NEAR(Runner().x - before.x, Movement()->speed * s.counted, 1e-3);
    EXPECT_NEAR(Runner().y, before.y, 1e-4);
}

TEST_P(SpikeTest, AnUnjumpedGapEndsTheRunAtItsNearEdgeWhateverTheFrames) {
    const Spike s = GetParam();
    StartRunPastFirstTap(true);
    // Every frame from here is the spike (a frame that counts as 0 is mixed with ordinary ones, or
    // nothing would move).
    const float maxStep = Movement()->speed * MAX_STEP;
    float x = Runner().x;
    for (int frame = 0; frame < 2000 && !Lost(); ++frame) {
        Step(1, s.counted > 0 ? s.raw : (frame % 2 ? s.raw : 1.0 / 60));
        ASSERT_LE(Runner().x - x, maxStep + 1e-3f) << "one frame moved the runner further than 0.1 s allows";
        x = Runner().x;
        ASSERT_LT(x, 30.f) << "the runner reached the gap's far side without a jump and the run goes on";
    }
    ASSERT_TRUE(Lost());
    EXPECT_TRUE(Logged("gameover"));
    // The take-off tile ends at x = 26: the run ended within a frame's travel of it.
    EXPECT_GE(Runner().x, 26.f - 1e-3f);
    EXPECT_LE(Runner().x, 26.f + maxStep + 1e-3f);
}

TEST_P(SpikeTest, ATurnThatIsNotTakenEndsTheRunAtTheCorner) {
    const Spike s = GetParam();
    StartRunPastFirstTap(false);  // the fixture level turns to 90 at x = 36; its corner tile spans 34 .. 38
    const float maxStep = Movement()->speed * MAX_STEP;
    for (int frame = 0; frame < 2000 && !Lost(); ++frame)
        Step(1, s.counted > 0 ? s.raw : (frame % 2 ? s.raw : 1.0 / 60));
    ASSERT_TRUE(Lost());
    EXPECT_GE(Runner().x, 38.f - 1e-3f);
    EXPECT_LE(Runner().x, 38.f + maxStep + 1e-3f);
    EXPECT_NEAR(Runner().y, 0.f, 1e-3f);
}

TEST_P(MovingSpikeTest, EveryIndicatorHasAFrameOnItSoBothMovesAreTakenAndTheLevelIsWon) {
    const Spike s = GetParam();
    StartRunPastFirstTap(false);
    const int levelBefore = udc->currentLoadedData.loadedLevel;
    int taps = 0;
    for (int frame = 0; frame < 4000 && !Lost() && udc->currentLoadedData.loadedLevel == levelBefore; ++frame) {
        PlayerMovement* pm = Movement();
        Actions* next = Controller()->actionsController->GetNextAction();
        if (pm && next && !pm->moveId.IsRunning()) {
            // A finger that taps in the last frame before the runner passes the indicator, knowing
            // each frame will be the spike.
            float ahead = Autoplay::DistanceAhead(Runner(), pm->lastAngle, next->gameObject()->Position());
            if (ahead >= 0 && ahead - pm->speed * s.counted < 0) {
                // The runner stands within a frame's travel of the indicator: on its tile.
                ASSERT_LT(ahead, 2.f) << "no frame of this length finds the runner on the indicator's tile";
                TapTrack();
                ++taps;
            }
        }
        Step(1, s.raw);
    }
    EXPECT_FALSE(Lost());
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(udc->currentLoadedData.loadedLevel, levelBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, SpikeTest, ::testing::ValuesIn(SPIKES), SpikeName);
INSTANTIATE_TEST_SUITE_P(Frames, MovingSpikeTest, ::testing::ValuesIn(MOVING_SPIKES), SpikeName);

// Frames that stand still (0, negative, not a number) mixed into a perfect player's run through
// real generated levels: nothing is skipped, nothing is lost.
TEST(SpikeSoak, FramesThatCountAsNothingNeverCostThePerfectPlayerALevel) {
    std::filesystem::path base = MakeTempDir("spike-soak");
    SoakOptions o;
    o.world = 2;
    o.fromLevel = 5;
    o.levels = 4;
    o.seed = 77;
    o.fps = 60;
    o.dataDir = (base / "data").string();
    o.findingsDir = (base / "lost").string();
    o.resources = SWITCHBACK_RESOURCES_DIR;
    o.frameTime = [](int64_t frame) {
        if (frame % 7 == 3) return 0.0;
        if (frame % 11 == 5) return -0.25;
        if (frame % 13 == 6) return NOT_A_NUMBER;
        return 1.0 / 60;
    };
    SoakResult r = RunSoak(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.levelsWon, 4);
    EXPECT_TRUE(r.lost.empty()) << (r.lost.empty() ? "" : r.lost[0].file + " " + r.lost[0].reason);
    if (r.lost.empty()) std::filesystem::remove_all(base);
}
