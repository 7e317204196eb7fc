// The end panel's two ways out tapped together: one scene load, the first one asked for.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "play/MainGameController.h"
#include "play/PanelEndGame.h"
#include "play/UIManager.h"
#include "tests/play/PlayFixture.h"

namespace {
// Both tests press the two exits without a frame between them, so both requests are pending when
// the next frame runs and only the first may be carried out.
class EndPanelLoads : public PlayTest {
protected:
    /// A lost run with its end panel up.
    GameObject* LoseRun() {
        MakePlayer(true);
        EnterPlay(1);
        Step(3);
        TapTrack();
        Step(2);
        TapTrack();
        // The wait is limited to 300 steps. EXPECT is used because gtest's fatal ASSERT macros
        // can't be used in a function that returns a value.
        EXPECT_TRUE(StepUntil([&] { return Logged("gameover"); }, 300));
        StepSeconds(1.6);
        GameObject* panel = Controller()->uIManager->panelEndGame->gameObject();
        EXPECT_TRUE(panel->activeInHierarchy());
        return panel;
    }
    static Button* ButtonOf(GameObject* panel, const char* path) { return panel->Find(path)->GetComponent<Button>(); }
};

TEST_F(EndPanelLoads, ReplayThenHomeInOneFrameReplaysOnce) {
    GameObject* panel = LoseRun();
    // The lost run and its replay are both called "MainPlay", so the name can't tell them apart.
    // The serial can: it changes once for the replay and must then stay the same.
    const uint32_t lost = SceneManager::ActiveScene()->serial();
    ButtonOf(panel, "Card/ButtonReplay")->onClick.Invoke();
    ButtonOf(panel, "Card/ButtonQuit")->onClick.Invoke();
    Step(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainPlay") << "the first request, Replay, is the one carried out";
    const uint32_t replay = SceneManager::ActiveScene()->serial();
    EXPECT_NE(replay, lost);
    StepSeconds(1);
    EXPECT_EQ(SceneManager::ActiveScene()->serial(), replay) << "no second load after the replay";
    EXPECT_EQ(CountLogged("load scene MainPlay"), 2u) << "the first run and one replay";
    EXPECT_EQ(CountLogged("load scene MainScreen"), 0u);
}

TEST_F(EndPanelLoads, HomeThenReplayInOneFrameGoesHomeOnce) {
    GameObject* panel = LoseRun();
    ButtonOf(panel, "Card/ButtonQuit")->onClick.Invoke();
    ButtonOf(panel, "Card/ButtonReplay")->onClick.Invoke();
    Step(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScreen");
    StepSeconds(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScreen");
    EXPECT_EQ(CountLogged("load scene MainScreen"), 1u);
    // The one load is the lost run itself; a replay carried out as well would make it 2.
    EXPECT_EQ(CountLogged("load scene MainPlay"), 1u);
}
}  // namespace
