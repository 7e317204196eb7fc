// The tutorial in the real play scene: its four messages, the frozen game while one is up, the
// two orders of accepting and tapping, and the record of completion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play/Autoplay.h"
#include "play/TutorState.h"
#include "play/TutorialManagement.h"
#include "play/UIManager.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/CameraManager.h"
#include "runner/PlayerMovement.h"
#include "scenes/ManagerTemplates.h"
#include "tests/play/PlayFixture.h"

namespace {
const char* STEP1 = "Tap screen to start";
const char* STEP2 = "Character will do next move base on move indicator when tap screen";
const char* STEP3 = "When character match indicator position tap screen to make best move";
const char* STEP4 = "Excellent, enjoy";
}  // namespace

class TutorialTest : public PlayTest {
protected:
    /// The message on the tooltip while it is up and its accept button live; "" otherwise.
    std::string Shown() const {
        Tooltip* t = TutorTooltip();
        if (!t || !t->gameObject()->activeInHierarchy() || !t->AcceptBtn()->interactable) return "";
        return t->MessageText()->text;
    }
    void Accept() {
        TapObject(TutorTooltip()->AcceptBtn()->gameObject());
        Step(1);
    }
    /// Steps until `message` is up (and the game frozen).
    void WaitFor(const std::string& message, int frames = 600) {
        ASSERT_TRUE(StepUntil([&] { return Shown() == message; }, frames)) << "waiting for: " << message;
        EXPECT_EQ(Time::timeScale(), 0.f);
    }
    TutorState* Tutor() const { return static_cast<TutorState*>(Controller()->tutorState.get()); }
    bool TutorialSaved() const {
        auto saved = SaveLoadController::LocalLoadJson();
        return saved && saved->completeTutor;
    }
};

TEST_F(TutorialTest, APlayerWhoFinishedTheTutorialNeverEntersIt) {
    MakePlayer(true);
    EnterPlay(1);
    Step(2);
    EXPECT_EQ(State(), Controller()->waitForStarState.get());
    EXPECT_FALSE(Logged("show next tutor"));
    EXPECT_EQ(Time::timeScale(), 1.f);
}

// Dismiss each message first, then tap: the flow of the four steps, ending in the running state
// on the next level with the tutorial recorded.
TEST_F(TutorialTest, NewPlayerPlaysTheFirstLevelThroughTheTutorialToTheRunningState) {
    MakePlayer(false);
    EnterPlay(1);
    Step(1);
    ASSERT_EQ(State(), Controller()->tutorState.get());
    WaitFor(STEP1, 1);

    Accept();
    StepSeconds(0.6);  // the fade out ends: the game runs, the runner stands
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(TutorTooltip()->gameObject()->activeSelf());
    EXPECT_FALSE(Tutor()->started);
    Vec3 spawn = Movement()->gameObject()->Position();

    TapTrack();
    Step(1);
    EXPECT_TRUE(Tutor()->started);
    EXPECT_FALSE(Controller()->tutorialManagement->canTapNextTutor);
    WaitFor(STEP2, 90);
    float ran = Movement()->gameObject()->Position().x - spawn.x;
    EXPECT_NEAR(ran, 12.f, 0.5f) << "one second of running at speed 12";

    Accept();
    EXPECT_TRUE(Controller()->tutorialManagement->canTapNextTutor);
    WaitFor(STEP3, 120);
    Accept();

    ASSERT_TRUE(TapOnNextIndicator());
    Step(1);
    EXPECT_EQ(Movement()->lastAngle, 90);
    ASSERT_TRUE(TapOnNextIndicator());
    Step(1);
    EXPECT_EQ(Movement()->lastAngle, 0);

    WaitFor(STEP4, 600);  // the level is won: its end shows the last message
    EXPECT_EQ(Controller()->levelController->currentLevel, 4);
    EXPECT_FALSE(TutorialSaved());
    Accept();
    EXPECT_EQ(State(), Controller()->runningState.get());
    EXPECT_TRUE(udc->GetUserData().completeTutor);
    EXPECT_TRUE(TutorialSaved());
    StepSeconds(0.6);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(TutorTooltip()->gameObject()->activeSelf());
    Step(30);
    EXPECT_EQ(State(), Controller()->runningState.get());
}

// Each message is placed clear of the runner and of the move it is about to make, on every screen
// shape from 9:16 to 9:20.
TEST_F(TutorialTest, TheBubbleNeverCoversTheRunnerOrItsNextMoveAtAnyScreenShape) {
    struct Shape {
        int w, h;
    };
    for (Shape shape : {Shape{540, 960}, {720, 1600}, {1080, 2400}, {1440, 3200}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        Input::SetScreenSize(shape.w, shape.h);
        MakePlayer(false);
        EnterPlay(1);
        Step(1);
        auto clear = [&](const char* message) {
            SCOPED_TRACE(message);
            StepSeconds(0.6);  // the fade-in runs on real time
            Camera* cam = Camera::main();
            ASSERT_NE(cam, nullptr);
            const Quad q = TutorTooltip()->TooltipRect()->ScreenQuad();
            const float top = q.p[0].y, bottom = q.p[2].y;
            // The runner's picture is about a unit and a half high: keep its whole height clear.
            const float runner = cam->WorldToScreenPoint(Movement()->gameObject()->Position()).y;
            const float half =
                std::abs(cam->WorldToScreenPoint(Movement()->gameObject()->Position() + Vec3{0, 0.8f, 0}).y - runner);
            EXPECT_TRUE(runner + half < top || runner - half > bottom)
                << "runner at " << runner << " +-" << half << ", tooltip " << top << ".." << bottom;
            if (Actions* next = Controller()->actionsController->GetNextAction()) {
                const float y = cam->WorldToScreenPoint(next->gameObject()->Position()).y;
                EXPECT_TRUE(y < top || y > bottom) << "next move at " << y << ", tooltip " << top << ".." << bottom;
            }
        };
        WaitFor(STEP1, 1);
        clear(STEP1);
        Accept();
        StepSeconds(0.6);
        TapTrack();
        Step(1);
        WaitFor(STEP2, 90);
        clear(STEP2);
        Accept();
        WaitFor(STEP3, 120);
        clear(STEP3);
    }
}

// The start tap before the first message is accepted: the accept that follows must not skip the
// second message; every message comes, in order.
TEST_F(TutorialTest, AStartTapBeforeAcceptingTheFirstMessageSkipsNoMessage) {
    MakePlayer(false);
    EnterPlay(1);
    Step(1);
    WaitFor(STEP1, 1);
    TapTrack();
    Step(2);
    EXPECT_TRUE(Tutor()->started);
    Accept();
    WaitFor(STEP2, 120);
    StepSeconds(1.5);
    EXPECT_EQ(Shown(), STEP2) << "the second message waits for its accept";
    Accept();
    EXPECT_TRUE(Controller()->tutorialManagement->canTapNextTutor);
    WaitFor(STEP3, 120);
    Accept();
    ASSERT_TRUE(TapOnNextIndicator());
    Step(1);
    ASSERT_TRUE(TapOnNextIndicator());
    WaitFor(STEP4, 600);
    Accept();
    EXPECT_EQ(State(), Controller()->runningState.get());
    EXPECT_TRUE(TutorialSaved());
    EXPECT_EQ(CountLogged("show next tutor"), 4u);
}

// Use step 3's move while its message is still up: the accept that follows ends the tutorial at
// once and step 4 never shows.
TEST_F(TutorialTest, AMoveBeforeAcceptingStepThreeEndsTheTutorialOnTheAccept) {
    MakePlayer(false);
    EnterPlay(1);
    Step(1);
    WaitFor(STEP1, 1);
    Accept();
    StepSeconds(0.6);
    TapTrack();
    WaitFor(STEP2, 90);
    Accept();
    WaitFor(STEP3, 120);

    // Frozen: the runner stands and the camera stays, yet the tap changes the heading at once.
    Vec3 at = Movement()->gameObject()->Position();
    GameObject* cam = Controller()->cameraManager->targetCamera->gameObject();
    Vec3 camAt = cam->Position();
    TapTrack();
    Step(5);
    EXPECT_EQ(Movement()->lastAngle, 90);
    EXPECT_EQ(Movement()->gameObject()->Position(), at);
    EXPECT_EQ(cam->Position(), camAt);

    Accept();
    EXPECT_EQ(State(), Controller()->runningState.get());
    EXPECT_TRUE(TutorialSaved());
    StepSeconds(0.6);
    EXPECT_EQ(Time::timeScale(), 1.f);
    Step(120);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(CountLogged("show next tutor"), 3u) << "step 4 never shows";
}

TEST_F(TutorialTest, TapsOverTheUiNeverRunAStep) {
    MakePlayer(false);
    EnterPlay(1);
    Step(1);
    WaitFor(STEP1, 1);
    // On the tooltip's bubble, while the message is up.
    TapObject(TutorTooltip()->gameObject()->Find("Bubble"));
    Step(2);
    EXPECT_FALSE(Tutor()->started);
    EXPECT_FALSE(Logged("DoTutorAction"));
    // On the coin counter once it is gone.
    Accept();
    StepSeconds(0.6);
    TapObject(Controller()->uIManager->panelRunningGame->textScore->gameObject()->parent());
    Step(2);
    EXPECT_FALSE(Tutor()->started);
    EXPECT_EQ(Movement()->lastAngle, 999);
}

TEST_F(TutorialTest, LeavingTheTrackInTheTutorialEndsTheRunWithoutRecordingIt) {
    MakePlayer(false);
    EnterPlay(1);
    Step(1);
    Accept();
    StepSeconds(0.6);
    TapTrack();
    WaitFor(STEP2, 90);
    Accept();
    WaitFor(STEP3, 120);
    Accept();
    // No move: the runner runs past the turn.
    ASSERT_TRUE(StepUntil([&] { return State() == Controller()->endGameState.get(); }, 600));
    EXPECT_EQ(State(), Controller()->endGameState.get());
    EXPECT_FALSE(udc->GetUserData().completeTutor);
    EXPECT_FALSE(TutorialSaved());
}

// The reloaded scene must not inherit the frozen time of the tutorial: its generator waits one
// second of game time behind the loading tooltip.
TEST_F(TutorialTest, ASceneLoadedWhileAMessageFreezesTheGameRunsAgain) {
    MakePlayer(false, 2, 10);
    // The generator has work to do in this world: its mark is behind.
    udc->GetWorldDataBy(playtest::WORLD)->generatedLevel = 2;
    EnterPlay(2);
    ASSERT_TRUE(StepUntil([&] { return Shown() == STEP1; }, 200));
    ASSERT_EQ(Time::timeScale(), 0.f);
    size_t loads = CountLogged("min level: ");

    SceneManager::ReloadActiveScene();
    Step(1);
    EXPECT_EQ(Time::timeScale(), 1.f);
    ASSERT_TRUE(StepUntil([&] { return State() && State() == Controller()->tutorState.get(); }, 180))
        << "the generator's one second passed";
    EXPECT_EQ(CountLogged("min level: "), loads + 1);
    EXPECT_EQ(Shown(), STEP1);
}

// A new player's first level, on the shipped files of the first world, played by the perfect
// player: the tutorial's level chains on to the next (file 2 ships too), step 4 comes, and the
// scene reaches the running state with the tutorial recorded.
TEST_F(TutorialTest, ANewPlayerOnTheShippedFirstWorldReachesTheRunningState) {
    scenes::FindOrCreateSoundManager();
    udc = scenes::FindOrCreateUserDataController();
    ads = scenes::FindOrCreateAdManager();
    bool loaded = false;
    udc->LoadDataFromLocal([&] { loaded = true; });
    ASSERT_TRUE(StepUntil([&] { return loaded; }, 30));
    ASSERT_FALSE(udc->GetUserData().completeTutor);
    ASSERT_TRUE(udc->GetWorldDataBy(1));
    udc->currentLoadedData.loadedLevel = 1;
    SceneManager::LoadScene("MainPlay");
    Step(1);

    Autoplay player;
    bool running = false;
    for (int i = 0; i < 60 * 120 && !running; ++i) {
        player.BeforeFrame();
        Step(1);
        running = State() && State() == Controller()->runningState.get();
    }
    ASSERT_TRUE(running);
    EXPECT_EQ(CountLogged("show next tutor"), 4u) << "all four steps, the last at the won level";
    EXPECT_EQ(CountLogged("load scene MainPlay"), 1u) << "no reload on the way";
    EXPECT_FALSE(Logged("gameover"));
    EXPECT_TRUE(Logged("loaded level level_2"));
    EXPECT_TRUE(TutorialSaved());
    StepSeconds(0.6);
    EXPECT_EQ(Time::timeScale(), 1.f);
}
