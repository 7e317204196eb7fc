// The play scene as a whole: start-up chain, start tap, taps over the UI, the end of a run, the
// end panel's buttons, the coin count kept at a loss.
#include <gtest/gtest.h>

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "play/EventManager.h"
#include "play/GameStates.h"
#include "play/PanelPause.h"
#include "play/TutorState.h"
#include "play/UIManager.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/PlayerMovement.h"
#include "tests/play/PlayFixture.h"

namespace {
GameObject* CoinCounter(MainGameController* gc) {
    return gc->uIManager->panelRunningGame->textScore->gameObject()->parent();
}
}  // namespace

TEST_F(PlayTest, StartUpChainRunsInsideTheControllersStartAndTheFirstFrameWaits) {
    MakePlayer(true);
    EnterPlay(1);
    MainGameController* gc = Controller();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->gameStateMachine, nullptr) << "the controller starts in the next frame";

    // A tap fed before the controller's first frame is read by the waiting state in that frame.
    TapTrack();
    Step(1);
    ASSERT_NE(gc->gameStateMachine, nullptr);
    EXPECT_EQ(gc->gameStateMachine->currentState, gc->runningState.get());
    EXPECT_TRUE(Logged("loaded level level_0"));
    EXPECT_TRUE(Logged("loaded level level_1"));
    EXPECT_EQ(gc->levelController->currentLevel, 3);
    EXPECT_NE(gc->tutorialManagement, nullptr);
    EXPECT_TRUE(gc->uIManager->panelRunningGame->gameObject()->activeSelf());
}

// The waiting state accepts a tap anywhere, unlike the running state in the next test, and must
// not pass it on as a move.
TEST_F(PlayTest, StartTapOverTheUiStillStartsAndTakesNoIndicator) {
    MakePlayer(true);
    EnterPlay(1);
    Step(3);  // the first level's indicators join the queue
    MainGameController* gc = Controller();
    ASSERT_EQ(State(), gc->waitForStarState.get());
    size_t queued = QueueLength(gc);
    // The two turns of level_0. The second level is loaded too, but its moves are not in the queue
    // yet.
    ASSERT_EQ(queued, 2u);
    Actions* first = gc->actionsController->GetNextAction();

    TapObject(CoinCounter(gc));
    Step(1);
    EXPECT_EQ(State(), gc->runningState.get());
    EXPECT_EQ(Movement()->lastAngle, 0) << "the start heading, not the first move's";
    EXPECT_EQ(QueueLength(gc), queued);
    EXPECT_EQ(gc->actionsController->GetNextAction(), first);
}

TEST_F(PlayTest, RunningTapOverTheUiDoesNothingAndATrackTapMoves) {
    MakePlayer(true);
    EnterPlay(1);
    Step(3);
    MainGameController* gc = Controller();
    TapTrack();
    Step(2);
    ASSERT_EQ(State(), gc->runningState.get());

    // Once running, a tap that lands on the UI is ignored: heading and queue stay as they were.
    TapObject(CoinCounter(gc));
    Step(1);
    EXPECT_EQ(Movement()->lastAngle, 0);
    EXPECT_EQ(QueueLength(gc), 2u);

    ASSERT_TRUE(TapOnNextIndicator());
    // The helper only fed the tap; this frame reads it, takes the turn to 90 and shortens the
    // queue from 2 to 1.
    Step(1);
    EXPECT_EQ(Movement()->lastAngle, 90);
    EXPECT_EQ(QueueLength(gc), 1u);
    // Half a second of travel, so a turn that missed the upward tiles would have time to be judged
    // a loss.
    Step(30);
    EXPECT_EQ(State(), gc->runningState.get()) << "a well-timed turn stays on the track";
}

// The pause button (a phone's browser has no back key of its own): hidden until the run goes,
// a tap on it pauses the run and is no move, hidden while the pause is up, back with the run.
TEST_F(PlayTest, PauseButtonShowsWhileARunGoesAndPausesItWithoutAMove) {
    MakePlayer(true);
    EnterPlay(1);
    Step(3);
    MainGameController* gc = Controller();
    GameObject* button = gc->uIManager->panelRunningGame->buttonPause->gameObject();
    PanelPause* pause = gc->uIManager->panelPause.Get();
    ASSERT_TRUE(pause);
    EXPECT_FALSE(button->activeInHierarchy()) << "before the first tap there is no run to pause";
    TapTrack();
    Step(2);
    ASSERT_EQ(State(), gc->runningState.get());
    EXPECT_TRUE(button->activeInHierarchy());

    const size_t queued = QueueLength(gc);
    TapObject(button);
    Step(1);
    EXPECT_TRUE(pause->paused);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Movement()->lastAngle, 0) << "the tap on the button is no move";
    EXPECT_EQ(QueueLength(gc), queued);
    Step(1);
    EXPECT_FALSE(button->activeInHierarchy()) << "hidden while the pause is up";

    pause->Resume();
    Step(2);
    EXPECT_FALSE(pause->paused);
    EXPECT_TRUE(button->activeInHierarchy());
    EXPECT_EQ(State(), gc->runningState.get());
}

TEST_F(PlayTest, AMistimedTapLosesTheRunAndTheEndPanelWaitsOneSecondOfGameTime) {
    MakePlayer(true, 1, 10, 5);
    EnterPlay(1);
    Step(3);
    MainGameController* gc = Controller();
    TapTrack();
    Step(2);
    gc->eventManager->scoredEvent.Invoke();  // a coin picked up in this run
    EXPECT_EQ(udc->GetUserData().coins, 6);
    TapTrack();  // turns at once, on the start platform
    ASSERT_TRUE(StepUntil([&] { return State() == Controller()->endGameState.get(); }, 300));
    EXPECT_EQ(State(), gc->endGameState.get());

    // The coins shown are the coins kept: the record is saved at the loss.
    auto saved = SaveLoadController::LocalLoadJson();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coins, 6);

    GameObject* endPanel = gc->uIManager->panelEndGame->gameObject();
    EXPECT_FALSE(endPanel->activeSelf());
    Step(50);  // 0.83 s
    EXPECT_FALSE(endPanel->activeSelf());
    // Frozen time holds the panel back: the delay runs on game time.
    Time::SetTimeScale(0);
    Step(60);
    EXPECT_FALSE(endPanel->activeSelf());
    Time::SetTimeScale(1);
    Step(12);
    EXPECT_TRUE(endPanel->activeSelf());

    // No input is read in the end state.
    float angle = float(Movement()->lastAngle);
    TapTrack();
    Step(1);
    EXPECT_EQ(State(), gc->endGameState.get());
    EXPECT_EQ(float(Movement()->lastAngle), angle);
}

TEST_F(PlayTest, AFailedSaveAtALostRunLogsOneLineAndTheEndPanelStillComes) {
    MakePlayer(true);
    EnterPlay(1);
    Step(3);
    Storage::SetFaultInjector([](Storage::Step step, const std::string& path) {
        return step == Storage::Step::Write && path.find("user.json") != std::string::npos;
    });
    TapTrack();
    ASSERT_TRUE(StepUntil([&] { return State() == Controller()->endGameState.get(); }, 400));
    // The save goes to the storage writer: its failure is told once it landed.
    Storage::WaitForWrites();
    EXPECT_EQ(CountLogged("saving the player record failed"), 1u);
    EXPECT_TRUE(Logged("user.json"));
    EXPECT_FALSE(Logged("exception in"));
    StepSeconds(1.2);
    EXPECT_TRUE(Controller()->uIManager->panelEndGame->gameObject()->activeSelf());
    Storage::SetFaultInjector(nullptr);
}

TEST_F(PlayTest, RunningPastAnIndicatorWithoutTappingLosesTheRun) {
    MakePlayer(true);
    EnterPlay(1);
    Step(3);
    TapTrack();
    ASSERT_TRUE(StepUntil([&] { return State() == Controller()->endGameState.get(); }, 400));
    EXPECT_GT(Movement()->gameObject()->Position().x, 36.f);
}

TEST_F(PlayTest, EndPanelReplayReloadsThePlaySceneAndQuitLoadsTheMainScreen) {
    MakePlayer(true);
    EnterPlay(1);
    Step(3);
    TapTrack();
    Step(2);
    TapTrack();
    ASSERT_TRUE(StepUntil([&] { return State() == Controller()->endGameState.get(); }, 300));
    MainGameController* gc = Controller();
    GameObject* endPanel = gc->uIManager->panelEndGame->gameObject();
    StepSeconds(1.6);  // the panel's delay and fade
    ASSERT_TRUE(endPanel->activeInHierarchy());
    uint32_t serial = SceneManager::ActiveScene()->serial();

    TapObject(endPanel->Find("Card/ButtonReplay"));
    Step(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainPlay");
    EXPECT_NE(SceneManager::ActiveScene()->serial(), serial);
    EXPECT_EQ(State(), Controller()->waitForStarState.get());

    TapTrack();
    Step(2);
    TapTrack();
    ASSERT_TRUE(StepUntil([&] { return CountLogged("gameover") == 2; }, 300));
    StepSeconds(1.6);
    TapObject(Controller()->uIManager->panelEndGame->gameObject()->Find("Card/ButtonQuit"));
    Step(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScreen");
}

TEST_F(PlayTest, CoinTextFollowsEveryCoinAndProgressTextTheLoadedLevel) {
    MakePlayer(true, 4, 10, 3);
    EnterPlay(4);
    Step(2);
    MainGameController* gc = Controller();
    PanelRunningGame* panel = gc->uIManager->panelRunningGame.Get();
    EXPECT_EQ(panel->textScore->text, "3");
    // The loaded level over the world's level count.
    EXPECT_EQ(panel->textProgress->text, "4/10");
    gc->eventManager->scoredEvent.Invoke();
    gc->eventManager->scoredEvent.Invoke();
    EXPECT_EQ(panel->textScore->text, "5");
    EXPECT_EQ(udc->GetUserData().coins, 5) << "one coin each, counted once";
    // Written straight into the data with no event raised, so the label has no reason to refresh.
    udc->currentLoadedData.loadedLevel = 5;
    EXPECT_EQ(panel->textProgress->text, "4/10") << "only a load or a win rewrites the progress";
}
