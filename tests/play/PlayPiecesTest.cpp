// The play scene's small pieces on their own: the state machine's nesting, tooltip and panel
// fades on real time, the level label's delay on game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/Level.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play/GameStateMachine.h"
#include "play/InGameToolTip.h"
#include "play/LoadingTooltip.h"
#include "play/Panel.h"
#include "play/SceneNames.h"
#include "play/SceneNavigation.h"
#include "play/UIAnimation.h"
#include "tests/support/EngineTest.h"

namespace {
// A state that writes each call into a log shared by all recorders, so the order across several
// states can be compared as one list. Setting next makes its Enter change state from within.
struct Recorder : GameState {
    Recorder(std::string name, std::vector<std::string>& log, GameStateMachine& m)
        : GameState(nullptr, &m), name(std::move(name)), log(log) {}
    void Enter() override {
        log.push_back(name + ".Enter");
        if (next) {
            GameState* n = next;
            // Cleared before the change so that the jump happens once; entering this state again
            // would stay in it.
            next = nullptr;
            stateMachine->ChangeState(n);
        }
        // Written after the nested change has returned, which is what shows how the calls unwind.
        log.push_back(name + ".Enter done");
    }
    void Exit() override { log.push_back(name + ".Exit"); }
    void UpdateLogic() override { log.push_back(name + ".Logic"); }
    void UpdateInput() override { log.push_back(name + ".Input"); }
    std::string name;
    std::vector<std::string>& log;
    GameState* next = nullptr;
};

// Adds nothing to Panel, so the fade test exercises the base behaviour alone.
class TestPanel : public Cloneable<TestPanel, Panel> {};
}  // namespace

// A's Enter moves to B and B's Enter to C before either has returned. Hence A.Exit comes before
// "A.Enter done", and the three "done" lines appear in reverse order. The machine has to record
// the new state before calling its Enter: otherwise B.Exit could not be logged from inside
// B.Enter, and unwinding could put an earlier state back over C.
TEST(GameStateMachineTest, AnEnterThatChangesStateCompletesTheChainInsideTheOuterCall) {
    std::vector<std::string> log;
    GameStateMachine m;
    Recorder a("A", log, m), b("B", log, m), c("C", log, m);
    a.next = &b;
    b.next = &c;
    m.Init(&a);
    EXPECT_EQ(m.currentState, &c);
    std::vector<std::string> want{"A.Enter", "A.Exit",       "B.Enter",      "B.Exit",
                                  "C.Enter", "C.Enter done", "B.Enter done", "A.Enter done"};
    EXPECT_EQ(log, want);

    log.clear();
    m.UpdateInput();
    m.UpdateLogic();
    m.ChangeState(&c);  // no check that the state differs
    EXPECT_EQ(log, (std::vector<std::string>{"C.Input", "C.Logic", "C.Exit", "C.Enter", "C.Enter done"}));
}

class TooltipTest : public EngineTest {
protected:
    // Builds a canvas with the animator and, under it, a tooltip with its button and message. The
    // tooltip object is active but starts at alpha 0, so the Show test can watch it fade in.
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        animator = canvas->AddComponent<UIAnimation>();
        GameObject* t = GameObject::Create("Tooltip", canvas);
        t->AddComponent<RectTransform>();
        group = t->AddComponent<CanvasGroup>();
        group->alpha = 0;
        tip = t->AddComponent<InGameToolTip>();
        GameObject* b = GameObject::Create("acceptBtn", t);
        b->AddComponent<RectTransform>();
        tip->acceptBtn = b->AddComponent<Button>();
        GameObject* m = GameObject::Create("Message", t);
        tip->msgText = m->AddComponent<Text>();
    }
    UIAnimation* animator = nullptr;
    CanvasGroup* group = nullptr;
    InGameToolTip* tip = nullptr;
};

TEST_F(TooltipTest, HidingATooltipThatWasNeverShownDisablesAndClearsButLeavesItVisible) {
    int clicks = 0;
    tip->AddOnClickListener([&] { ++clicks; });
    // Made visible by hand: a fade started by mistake would then show up as a drop in alpha.
    group->alpha = 1;
    Time::SetTimeScale(0);
    tip->Hide();
    // Twice as long as the roughly half-second fades in the tests below, so a late effect would be
    // caught too.
    StepSeconds(1);
    EXPECT_TRUE(Logged("accept btn pressed"));
    EXPECT_FALSE(tip->AcceptBtn()->interactable);
    EXPECT_EQ(tip->AcceptBtn()->onClick.ListenerCount(), 0u);
    EXPECT_TRUE(tip->gameObject()->activeSelf());
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_EQ(Time::timeScale(), 0.f) << "nothing faded, so nothing unfroze the game";
}

TEST_F(TooltipTest, ShowAndHideFadeOnRealTimeAndTheHideUnfreezesTheGame) {
    tip->Init(TutorPart("Tap screen to start", nullptr));
    EXPECT_EQ(tip->MessageText()->text, "Tap screen to start");
    // Game time stands still from here on, so any change in alpha must come from real time.
    Time::SetTimeScale(0);
    tip->Show(animator);
    EXPECT_TRUE(tip->AcceptBtn()->interactable);
    StepSeconds(0.25);
    EXPECT_GT(group->alpha, 0.2f);
    // The two bounds prove a gradual fade: a jump straight to 1, or a fade that had not begun,
    // would fail at 0.25 s.
    EXPECT_LT(group->alpha, 0.8f);
    StepSeconds(0.3);
    EXPECT_EQ(group->alpha, 1.f);

    // Init made Hide a click listener; one click dismisses.
    tip->AcceptBtn()->onClick.Invoke();
    EXPECT_FALSE(tip->AcceptBtn()->interactable);
    StepSeconds(0.4);
    EXPECT_TRUE(tip->gameObject()->activeSelf());
    // At 0.4 s the hide is still fading and the game still frozen; by 0.6 s the object is inactive
    // and the scale back at 1. The unfreeze therefore belongs to the end of the fade, not to the
    // click.
    EXPECT_EQ(Time::timeScale(), 0.f);
    StepSeconds(0.2);
    EXPECT_FALSE(tip->gameObject()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(TooltipTest, LoadingTooltipShowsThePercent) {
    auto* loading = tip->gameObject()->AddComponent<LoadingTooltip>();
    // Both tooltips point at the same Text, so the result can be read through tip. The caller
    // passes the bare number and the percent sign is added by the update.
    loading->msgText = tip->msgText;
    loading->UpdateLoadingPercent("40");
    EXPECT_EQ(tip->MessageText()->text, "40%");
}

TEST_F(TooltipTest, PanelsFadeOnRealTimeAndAHideDeactivatesAtItsEnd) {
    GameObject* p = GameObject::Create("Panel", tip->gameObject()->parent());
    auto* g = p->AddComponent<CanvasGroup>();
    g->alpha = 0;
    // Starts inactive so that the check after Show proves that Show activates the object.
    p->SetActive(false);
    auto* panel = p->AddComponent<TestPanel>();
    Time::SetTimeScale(0);
    panel->Show(nullptr);
    EXPECT_TRUE(p->activeSelf());
    StepSeconds(0.55);
    EXPECT_EQ(g->alpha, 1.f);
    panel->Hide();
    StepSeconds(0.25);
    EXPECT_TRUE(p->activeSelf());
    // A show during the hide's fade wins: the panel stays up.
    panel->Show(nullptr);
    // The first hide was 0.25 s in when Show came. Its end, at about 0.5 s, falls within these 0.6
    // s, so a hide that was not cancelled would switch the panel off here.
    StepSeconds(0.6);
    EXPECT_TRUE(p->activeSelf());
    EXPECT_EQ(g->alpha, 1.f);
    panel->Hide();
    StepSeconds(0.55);
    EXPECT_FALSE(p->activeSelf());
}

// Two frozen seconds would use up the 0.5 s delay four times over if it ran on real time, yet the
// label stays. Once time runs, alpha is still 1 after 0.5 s and reaches 0 by 1.05 s, so the fade
// follows the delay.
TEST_F(TooltipTest, LevelLabelWaitsItsDelayOnGameTime) {
    GameObject* map = GameObject::Create("level_0");
    auto* level = map->AddComponent<Level>();
    GameObject* label = GameObject::Create("Label", map);
    auto* g = label->AddComponent<CanvasGroup>();
    level->Init(g);
    level->HideTextAnimation(0.5f);
    Time::SetTimeScale(0);
    StepSeconds(2);
    EXPECT_EQ(g->alpha, 1.f);
    Time::SetTimeScale(1);
    StepSeconds(0.5);
    EXPECT_EQ(g->alpha, 1.f);
    StepSeconds(0.55);
    EXPECT_EQ(g->alpha, 0.f);
}

// The scene navigation: the main screen's asks for the play scene through the screen's scene-load
// event (handed in as a callable); the first request of a scene is the one carried out.
class SceneNavigationTest : public EngineTest {
protected:
    // Replaces the registry with two empty scenes, so loads can be told apart by name without
    // building the real screens. The step carries out the load and makes the main screen active
    // before the test begins.
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::ClearRegistry();
        SceneManager::Register(scenes::MAIN_SCREEN, [](Scene&) {});
        SceneManager::Register(scenes::MAIN_PLAY, [](Scene&) {});
        SceneManager::LoadScene(scenes::MAIN_SCREEN);
        Step();
    }
    void TearDown() override {
        // The registry is static and would otherwise carry these empty scenes into the next test.
        SceneManager::ClearRegistry();
        EngineTest::TearDown();
    }
};

TEST_F(SceneNavigationTest, TheMainScreensNavigationRaisesItsEventOnceAndThePlaySceneOnlyLoads) {
    std::vector<std::string> raised;
    SceneNavigation screen([&raised](const std::string& scene) { raised.push_back(scene); });
    EXPECT_EQ(screen.mainPlaySceneName, scenes::MAIN_PLAY);
    screen.BroadcastLoadSceneCommand(screen.mainPlaySceneName);
    screen.BroadcastLoadSceneCommand(screen.mainPlaySceneName);  // a second tap in the fade
    // Goes through the same guard as the two broadcasts: three requests in all, one event raised.
    screen.LoadPlayScene();
    EXPECT_EQ(raised, std::vector<std::string>{scenes::MAIN_PLAY});
    EXPECT_TRUE(screen.LoadRequested());
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_SCREEN) << "the event's listener loads, not the navigation";

    // The cast picks the constructor that takes a controller, the form without an event callable.
    SceneNavigation play(static_cast<MainGameController*>(nullptr));
    EXPECT_EQ(play.mainPlaySceneName, "");
    play.BroadcastLoadSceneCommand(scenes::MAIN_PLAY);  // no event to raise
    EXPECT_FALSE(play.LoadRequested());
    play.LoadScene(scenes::MAIN_PLAY);
    // The load above waits for the end of the frame, so the active scene is still the main screen
    // and that is the name the reload asks for. The log line checked below therefore names
    // MainScreen, while the step ends in the play scene.
    play.ReloadScene();  // swallowed: one load per scene
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_PLAY);
    EXPECT_TRUE(Logged("scene load already requested: MainScreen ignored"));
}
