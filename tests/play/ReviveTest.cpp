// The end of a run with and without a rewarded video: revive on the last taken indicator with a
// second of protection, a second loss, and no revive when no video is loaded.
#include <gtest/gtest.h>

#include "ads/GoogleMobileAdManager.h"
#include "levels/LevelController.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "play/PanelPause.h"
#include "play/PanelRunningGame.h"
#include "play/UIManager.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/PlayerMovement.h"
#include "tests/play/PlayFixture.h"

class ReviveTest : public PlayTest {
protected:
    /// Plays level 1 with the first turn taken and the second missed, until the end panel is up.
    void LoseAfterOneMove() {
        MakePlayer(true);
        EnterPlay(1);
        Step(3);
        TapTrack();
        Step(2);
        ASSERT_TRUE(TapOnNextIndicator());
        Step(1);
        taken = Movement()->lastAction.Get();
        ASSERT_NE(taken, nullptr);
        ASSERT_TRUE(StepUntil([&] { return State() == Controller()->endGameState.get(); }, 600));
        StepSeconds(1.6);
        ASSERT_TRUE(EndPanel()->activeInHierarchy());
    }
    GameObject* EndPanel() const { return Controller()->uIManager->panelEndGame->gameObject(); }
    Button* Revive() const { return Controller()->uIManager->panelEndGame->reviveBtn.Get(); }
    GameObject* AdClose() const { return SceneManager::KeepAliveScene() ? FindAdClose() : nullptr; }
    static GameObject* FindAdClose() {
        GameObject* found = nullptr;
        Engine::ForEachRoot([&](GameObject* root) {
            if (root->name == "AdClose")
                found = root;
            else if (GameObject* f = root->Find("AdClose"))
                found = f;
            if (!found) {
                // The close button sits somewhere under the overlay's canvas.
                std::vector<Button*> buttons;
                root->GetComponentsInChildren(buttons);
                for (Button* b : buttons)
                    if (b->gameObject()->name == "AdClose") found = b->gameObject();
            }
            return found == nullptr;
        });
        return found;
    }
    /// Taps the revive button, lets the test ad run out (the reward) and closes it.
    void WatchTheVideo() {
        size_t revives = CountLogged("enter revive state");
        TapObject(Revive()->gameObject());
        ASSERT_TRUE(StepUntil([] { return MobileAds::IsShowingFullScreenAd(); }, 10));
        ASSERT_TRUE(StepUntil([&] { return CountLogged("enter revive state") > revives; }, 60 * 8));
        ASSERT_TRUE(StepUntil([&] { return AdClose() != nullptr; }, 60));
        TapObject(AdClose());
        ASSERT_TRUE(StepUntil([&] { return !MobileAds::IsShowingFullScreenAd(); }, 60));
    }
    Actions* taken = nullptr;
};

TEST_F(ReviveTest, ARewardedVideoRevivesOnTheLastIndicatorWithOneSecondOfProtection) {
    LoseAfterOneMove();
    ASSERT_TRUE(ads->IsRewardVideoLoaded());
    EXPECT_TRUE(Revive()->interactable);
    EXPECT_TRUE(Revive()->gameObject()->activeSelf());

    WatchTheVideo();
    MainGameController* gc = Controller();
    EXPECT_EQ(State(), gc->reviveState.get());
    EXPECT_EQ(CountLogged("enter revive state"), 1u);
    EXPECT_FALSE(Revive()->interactable);
    StepSeconds(0.6);
    EXPECT_FALSE(EndPanel()->activeSelf()) << "the end state's exit hid the panel";

    // The runner waits on the taken indicator, which is first in the queue again.
    PlayerMovement* pm = Movement();
    Vec3 at = pm->gameObject()->Position();
    EXPECT_NEAR(at.x, taken->gameObject()->Position().x, 1e-3);
    EXPECT_NEAR(at.y, taken->gameObject()->Position().y, 1e-3);
    EXPECT_EQ(gc->actionsController->GetNextAction(), taken);
    Step(30);
    EXPECT_EQ(pm->gameObject()->Position(), at) << "no travel before the revive tap";
    // The player is told what the waiting runner wants; the prompt goes with the tap.
    GameObject* prompt = gc->uIManager->panelRunningGame->tapToStart.Get();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->activeInHierarchy());
    EXPECT_EQ(prompt->GetComponentInChildren<Text>(true)->text, PanelRunningGame::REVIVE_PROMPT);

    TapTrack();
    Step(1);
    EXPECT_EQ(State(), gc->runningState.get());
    EXPECT_EQ(pm->lastAngle, 90) << "the re-added turn is taken at once";
    EXPECT_GT(pm->protectTime, 0.9f);
    Step(1);
    EXPECT_FALSE(prompt->activeSelf());

    // Under protection nothing judges the runner, not even off the track.
    pm->gameObject()->SetPosition({-100, -100, 0});
    Step(30);
    EXPECT_EQ(State(), gc->runningState.get());
    size_t losses = CountLogged("gameover");
    Step(40);
    EXPECT_EQ(CountLogged("gameover"), losses + 1) << "judged again once the second is over";

    // A second loss brings the panel back, live again once the next video has loaded.
    StepSeconds(1.6);
    EXPECT_TRUE(EndPanel()->activeInHierarchy());
    ASSERT_TRUE(ads->IsRewardVideoLoaded());
    EXPECT_TRUE(Revive()->interactable);
    WatchTheVideo();
    EXPECT_EQ(CountLogged("enter revive state"), 2u) << "one reward, one revive";
}

TEST_F(ReviveTest, ARunLostBeforeTheLevelsFirstMoveRevivesOnItsStartPoint) {
    MakePlayer(true);
    EnterPlay(1);
    Step(3);
    MainGameController* gc = Controller();
    Actions* first = gc->actionsController->GetNextAction();
    ASSERT_NE(first, nullptr);
    TapTrack();  // the start; then no tap: the runner runs past the first turn
    ASSERT_TRUE(StepUntil([&] { return State() == Controller()->endGameState.get(); }, 600));
    StepSeconds(1.6);
    const uint32_t serial = SceneManager::ActiveScene()->serial();
    WatchTheVideo();
    Step(1);
    EXPECT_EQ(SceneManager::ActiveScene()->serial(), serial) << "no reload: the paid revive keeps the scene";
    EXPECT_EQ(State(), gc->reviveState.get());
    PlayerMovement* pm = Movement();
    Vec3 start = gc->levelController->spawnPos->Position();
    EXPECT_NEAR((pm->gameObject()->Position() - start).Length(), 0, 1e-3);
    EXPECT_EQ(pm->lastAngle, 0);
    EXPECT_EQ(gc->actionsController->GetNextAction(), first) << "the level's indicators stay as they are";

    TapTrack();
    Step(1);
    EXPECT_EQ(State(), gc->runningState.get());
    EXPECT_EQ(pm->lastAngle, 0) << "off along the start heading, no move taken";
    EXPECT_GT(pm->protectTime, 0.9f);
    EXPECT_EQ(gc->actionsController->GetNextAction(), first);
    ASSERT_TRUE(TapOnNextIndicator());
    Step(1);
    EXPECT_EQ(pm->lastAngle, 90) << "the first turn is taken as usual";
}

class ReviveNoFillTest : public ReviveTest {
protected:
    void SetUp() override {
        adsFill = false;
        ReviveTest::SetUp();
    }
};

TEST_F(ReviveNoFillTest, WithoutAVideoTheReviveButtonStaysDeadAndOnlyReplayAndQuitWork) {
    LoseAfterOneMove();
    ASSERT_FALSE(ads->IsRewardVideoLoaded());
    EXPECT_FALSE(Revive()->interactable);
    TapObject(Revive()->gameObject());
    Step(10);
    EXPECT_FALSE(MobileAds::IsShowingFullScreenAd());
    EXPECT_EQ(State(), Controller()->endGameState.get());
    EXPECT_FALSE(Logged("enter revive state"));
}

// The back key in each state that waits for a tap, alone and in the same frame as a tap: before
// the first tap (the tutorial's too) it leaves for the main screen and is never a start; while a
// revive waits it opens the pause, which keeps the revive (Resume goes back to it, Home leaves).
namespace {
enum class Where { WaitForStart, Tutorial, Running, Revive };
enum class Outcome { MainScreen, Paused };
struct BackCase {
    Where where;
    bool withTap;  ///< a tap on the track in the same frame
    Outcome outcome;
};
}  // namespace

class BackKeyTest : public ReviveTest, public testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, LeavesOrPausesAndIsNeverAStart) {
    const BackCase c = GetParam();
    if (c.where == Where::Revive) {
        LoseAfterOneMove();
        WatchTheVideo();
        ASSERT_EQ(State(), Controller()->reviveState.get());
    } else if (c.where == Where::Running) {
        MakePlayer(true);
        EnterPlay(1);
        Step(3);
        TapTrack();  // the start
        Step(1);
        ASSERT_EQ(State(), Controller()->runningState.get());
    } else {
        MakePlayer(c.where == Where::WaitForStart);
        EnterPlay(1);
        Step(3);
        GameState* waiting =
            c.where == Where::WaitForStart ? Controller()->waitForStarState.get() : Controller()->tutorState.get();
        ASSERT_EQ(State(), waiting);
    }
    MainGameController* gc = Controller();
    const size_t starts = CountLogged("start move"), actions = CountLogged("DoTutorAction");
    const Vec3 at = Movement()->gameObject()->Position();
    const size_t queued = QueueLength(gc);
    GameState* before = State();
    if (c.withTap) TapTrack();
    Input::FeedBack();
    Step(2);
    EXPECT_EQ(CountLogged("start move"), starts) << "the back key's frame is no start";
    EXPECT_EQ(CountLogged("DoTutorAction"), actions);
    if (c.outcome == Outcome::MainScreen) {
        EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScreen");
        return;
    }
    PanelPause* pause = gc->uIManager->panelPause.Get();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainPlay");
    EXPECT_TRUE(pause->paused);
    EXPECT_EQ(State(), before) << "the run or the revive is kept";
    EXPECT_EQ(QueueLength(gc), queued) << "the back key's frame takes no move";
    if (c.where == Where::Running) return;
    StepSeconds(0.6, 1.0 / 60);  // the fade in runs on real time
    TapObject(pause->resumeBtn->gameObject());
    Step(2);
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(State(), gc->reviveState.get()) << "Resume goes back to the waiting revive, not into the run";
    EXPECT_EQ(Movement()->gameObject()->Position(), at);
    EXPECT_EQ(CountLogged("start move"), starts);
    // Paused again, Home leaves.
    Input::FeedBack();
    Step(2);
    ASSERT_TRUE(pause->paused);
    StepSeconds(0.6, 1.0 / 60);
    TapObject(pause->homeBtn->gameObject());
    Step(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScreen");
}

INSTANTIATE_TEST_SUITE_P(States, BackKeyTest,
                         testing::Values(BackCase{Where::WaitForStart, false, Outcome::MainScreen},
                                         BackCase{Where::WaitForStart, true, Outcome::MainScreen},
                                         BackCase{Where::Tutorial, false, Outcome::MainScreen},
                                         BackCase{Where::Tutorial, true, Outcome::MainScreen},
                                         BackCase{Where::Running, false, Outcome::Paused},
                                         BackCase{Where::Running, true, Outcome::Paused},
                                         BackCase{Where::Revive, false, Outcome::Paused},
                                         BackCase{Where::Revive, true, Outcome::Paused}));

// After the pause the revive is still the player's: the next tap sets the runner off.
TEST_F(ReviveTest, AfterAPausedReviveTheNextTapStartsTheRun) {
    LoseAfterOneMove();
    WatchTheVideo();
    MainGameController* gc = Controller();
    Input::FeedBack();
    Step(2);
    Input::FeedBack();  // back again resumes
    Step(2);
    EXPECT_FALSE(gc->uIManager->panelPause->paused);
    EXPECT_EQ(State(), gc->reviveState.get());
    TapTrack();
    Step(1);
    EXPECT_EQ(State(), gc->runningState.get());
}
