// The play scene as the player feels it: the back key's pause and resume, the end panel's run
// figures, the HUD's counters at extreme numbers on every screen shape, the returning player's
// prompt, the world's celebration, and the buzzes of moves and losses.
#include <string>
#include <vector>

#include "data/UserDataController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "play/EventManager.h"
#include "play/GameStates.h"
#include "play/MainGameController.h"
#include "play/PanelPause.h"
#include "play/PanelWorldComplete.h"
#include "play/UIManager.h"
#include "runner/Coin.h"
#include "runner/CoinTheme.h"
#include "runner/PlayerMovement.h"
#include "tests/play/PlayFixture.h"

namespace {
UIManager* Ui(MainGameController* gc) { return gc->uIManager.Get(); }

// Feeding the key does not pause by itself; the tests step once afterwards so that the play scene
// handles it.
void PressBack() { Input::FeedBack(); }
}  // namespace

class PlayFeelTest : public PlayTest {
protected:
    // Screen size, insets and the buzz record are static state that outlives the scene. They are
    // put back here so that the next test does not start with this one's screen or counts.
    void TearDown() override {
        Input::SetScreenSize(0, 0);
        SafeArea::SetInsets(0, 0);
        Haptics::Reset();
        PlayTest::TearDown();
    }
};

TEST_F(PlayFeelTest, BackPausesTheRunBackAgainResumesWithASecondOfProtection) {
    StartRunPastFirstTap(false);
    PanelPause* pause = Ui(Controller())->panelPause.Get();
    ASSERT_TRUE(pause);
    Step(5);
    PressBack();
    Step();
    EXPECT_TRUE(pause->paused);
    EXPECT_TRUE(pause->gameObject()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    Vec3 at = Movement()->gameObject()->Position();
    // A second of engine steps passes while the time scale is 0, so travel, which depends on
    // scaled time, must stay at nothing.
    StepSeconds(1);
    EXPECT_EQ(Movement()->gameObject()->Position(), at) << "time stands still";
    TapTrack();  // a tap on the pause's veil is no move
    Step(2);
    EXPECT_TRUE(pause->paused);

    PressBack();
    Step();
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(Time::timeScale(), 1);
    // The step that resumes may already have used a frame of the protection, so slightly less than
    // a full second is accepted.
    EXPECT_GT(Movement()->protectTime, 0.9f);
    Step(3);
    EXPECT_NE(Movement()->gameObject()->Position(), at) << "the runner moves on";
    // The pause lies over the running state without replacing it, so the run goes on from where it
    // was.
    EXPECT_TRUE(dynamic_cast<GameRunningState*>(State()));
}

TEST_F(PlayFeelTest, ResumeTapGivesTheTimeBackAndHomeLeavesForTheMainScreen) {
    StartRunPastFirstTap(false);
    PanelPause* pause = Ui(Controller())->panelPause.Get();
    PressBack();
    Step();
    StepSeconds(0.6, 1.0 / 60);  // the fade in runs on real time
    // The button is tapped only once the fade has had its time, and the same wait comes before the
    // home button below.
    TapObject(pause->resumeBtn->gameObject());
    Step(2);
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(Time::timeScale(), 1);

    PressBack();
    Step();
    StepSeconds(0.6);
    TapObject(pause->homeBtn->gameObject());
    Step(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScreen");
}

TEST_F(PlayFeelTest, TheEndPanelShowsTheRunsLevelsAndCoinsAndBackLeavesIt) {
    StartRunPastFirstTap(false);
    PanelRunningGame* run = Ui(Controller())->panelRunningGame.Get();
    // The figure is set on the running panel and read back from the end panel's text, so the two
    // must share this count.
    run->runCoins = 7;  // as if seven coins were taken
    // Never tap: the runner runs off at the first turn.
    ASSERT_TRUE(StepUntil([&] { return Lost(); }, 60 * 20));
    StepSeconds(1.6);
    PanelEndGame* end = Ui(Controller())->panelEndGame.Get();
    ASSERT_TRUE(end->gameObject()->activeSelf());
    ASSERT_TRUE(end->textStats);
    EXPECT_EQ(end->textStats->text, "Levels won  0    Coins this run  7");
    PressBack();
    Step(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScreen");
}

TEST_F(PlayFeelTest, TheCoinCounterShowsTheLookOfTheCoinsBeingCollected) {
    StartRunPastFirstTap(false);
    MainGameController* gc = Controller();
    PanelRunningGame* run = Ui(gc)->panelRunningGame.Get();
    CoinTheme* theme = gc->coinTheme.Get();
    ASSERT_TRUE(run->coinIcon && theme && theme->coinThemes.size() >= 3);
    // Before the first coin: the look the scene's coins were laid with.
    EXPECT_EQ(run->coinIcon->picture, theme->currentTheme);
    // A coin of another look is collected: the counter takes that look.
    Coin* coin = nullptr;
    // Looks through the scene's roots for an active coin that has a sprite and leaves it in coin.
    // The walk over the roots goes on only while none is found. StepUntil repeats the search as
    // the game advances, since coins may be laid later.
    auto laid = [&] {
        Engine::ForEachRoot([&](GameObject* root) {
            std::vector<Coin*> coins;
            root->GetComponentsInChildren(coins, false);
            for (Coin* c : coins)
                if (c->coinSprite && c->gameObject()->activeInHierarchy()) coin = c;
            return coin == nullptr;
        });
        return coin != nullptr;
    };
    ASSERT_TRUE(StepUntil(laid, 600));
    // Takes the third picture unless that is the current one, then the second. The result thus
    // differs from the current theme, and the check cannot pass just because the icon kept its old
    // look.
    std::shared_ptr<Picture> other =
        theme->coinThemes[2] == theme->currentTheme ? theme->coinThemes[1] : theme->coinThemes[2];
    coin->coinSprite->picture = other;
    // The handler is called directly with the runner's object, so the runner need not travel to
    // the coin. The counter must follow the coin's own picture, not the theme's.
    coin->OnTriggerEnter2D(*Movement()->gameObject());
    EXPECT_EQ(run->coinIcon->picture, other);
    EXPECT_NE(run->coinIcon->picture, theme->currentTheme);
}

TEST_F(PlayFeelTest, AReturningPlayerSeesTapToStartUntilTheFirstTap) {
    MakePlayer(true, 1, 3);
    EnterPlay(1);
    // The prompt belongs to the waiting state, so the test first steps until that state is
    // reached.
    ASSERT_TRUE(StepUntil([&] { return dynamic_cast<WaitForStartState*>(State()) != nullptr; }));
    Step(2);
    PanelRunningGame* run = Ui(Controller())->panelRunningGame.Get();
    ASSERT_TRUE(run->tapToStart);
    EXPECT_TRUE(run->tapToStart->activeSelf());
    TapTrack();
    Step(3);
    // The tap that starts the run is also what hides the prompt.
    EXPECT_FALSE(run->tapToStart->activeSelf());
}

TEST_F(PlayFeelTest, TheCountersNeverOverlapAtExtremeNumbersAndKeepClearOfTheScreensBands) {
    MakePlayer(true, 1, 3, 99999);
    EnterPlay(1);
    ASSERT_TRUE(StepUntil([&] { return dynamic_cast<WaitForStartState*>(State()) != nullptr; }));
    PanelRunningGame* run = Ui(Controller())->panelRunningGame.Get();
    struct Shape {
        int w, h;
    };
    // The shapes range from 16:9 to 21:9, and two of the ratios come at two resolutions, since a
    // change of scale alone also changes the size of the drawn text.
    for (Shape shape : {Shape{540, 960}, {1080, 2400}, {1440, 3200}, {1080, 2520}, {720, 1280}}) {
        Input::SetScreenSize(shape.w, shape.h);
        for (const char* coins : {"0", "99999", "123456"}) {
            // The texts are set directly on the counters, so the widths can be tested without
            // earning the coins or reaching level 200.
            PanelRunningGame::SetCounter(run->textScore.Get(), coins);
            PanelRunningGame::SetCounter(run->textProgress.Get(), "200/200");
            Step(2);
            // Screen pixels for one canvas unit. The drawn text is measured in pixels and the
            // rectangles in canvas units, so text widths are divided by this: 100 pixels at 0.5
            // are 200 units.
            const float ppu = Canvas::ScaleFactor();
            const float canvasH = Canvas::ScreenCanvasSize().y;
            Rect pills[2];
            int i = 0;
            for (Text* t : {run->textScore.Get(), run->textProgress.Get()}) {
                GameObject* pill = t->gameObject()->parent();
                Rect pr = pill->GetComponent<RectTransform>()->RectInCanvas();
                Rect icon = pill->Find("Icon")->GetComponent<RectTransform>()->RectInCanvas();
                Rect box = t->gameObject()->GetComponent<RectTransform>()->RectInCanvas();
                auto pic = t->Rendered(ppu, box.w);
                ASSERT_TRUE(pic) << "the font draws";
                float textW = float(pic->width()) / ppu;
                // The text ends at the right edge of its box, so its left end follows from its
                // width. In a box from 100 to 300, a text 150 wide begins at 150, and the icon
                // must end by there.
                float textLeft = box.x + box.w - textW;  // right-aligned
                std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h) + " " + t->text;
                EXPECT_GE(textLeft, icon.x + icon.w) << where << ": the number runs under its icon";
                EXPECT_LE(textW, box.w + 0.5f) << where;
                // y counts from the top of the canvas. On one 2400 units high, a share of four
                // percent keeps the first 96 units free.
                EXPECT_GE(pr.y, SafeArea::MIN_SHARE * canvasH - 0.5f) << where << ": in the top band";
                // The order of the loop matters: the coin counter goes into slot 0 and the
                // progress into slot 1, and the check below expects them from left to right.
                pills[i++] = pr;
            }
            EXPECT_LT(pills[0].x + pills[0].w, pills[1].x) << shape.w << "x" << shape.h << ": the counters meet";
        }
    }
}

TEST_F(PlayFeelTest, TheSafeMarginIsTheLargerOfTheDeviceInsetAndFourPercent) {
    struct Case {
        float insetPx, canvasH, ppu, margin;
    };
    // The inset is turned from pixels into canvas units before it is compared with four percent of
    // the height. In the last case 300 / 1.333 = 225.06 beats 96, while in the fourth 60 loses to
    // 96.
    for (Case c : {Case{0, 1920, 0.5f, 76.8f},
                   {0, 2400, 1, 96},
                   {200, 1920, 1, 200},
                   {60, 2400, 1, 96},
                   {300, 2400, 1.333f, 225.06f}})
        EXPECT_NEAR(SafeArea::MarginFor(c.insetPx, c.canvasH, c.ppu), c.margin, 0.05f) << c.insetPx;
    Input::SetScreenSize(1080, 2400);
    SafeArea::SetInsets(0, 0);
    EXPECT_NEAR(SafeArea::TopMargin(), 96, 0.01f);
    // At this screen size one canvas unit is one pixel, so both insets come through unchanged, as
    // each is more than 96. Top and bottom are worked out separately.
    SafeArea::SetInsets(180, 120);  // a notch
    EXPECT_NEAR(SafeArea::TopMargin(), 180, 0.01f);
    EXPECT_NEAR(SafeArea::BottomMargin(), 120, 0.01f);
}

TEST_F(PlayFeelTest, MovesBuzzShortALossBuzzesLongAndTheSoundSwitchSilencesBoth) {
    Haptics::Reset();
    StartRunPastFirstTap(false);
    ASSERT_TRUE(TapOnNextIndicator());
    Step();
    // A lower bound is enough, since the tap that began the run may have buzzed as well.
    EXPECT_GE(Haptics::Count(), 1);
    EXPECT_LT(Haptics::LastMilliseconds(), 50);
    // No tap follows from here, so the loss alone may add to the count, and by exactly one.
    int moves = Haptics::Count();
    ASSERT_TRUE(StepUntil([&] { return Lost(); }, 60 * 30));
    EXPECT_EQ(Haptics::Count(), moves + 1);
    EXPECT_GE(Haptics::LastMilliseconds(), 150);

    Haptics::Reset();
    udc->userData.soundActive = false;
    // The end of the run is called directly a second time. With the switch off, the count must
    // stay at the zero set by the reset.
    Movement()->OnGameOver();
    EXPECT_EQ(Haptics::Count(), 0);
}

TEST_F(PlayFeelTest, WinningTheWorldsLastLevelShowsItsCelebration) {
    MakePlayer(true, 3, 3);
    EnterPlay(3);
    ASSERT_TRUE(StepUntil([&] { return dynamic_cast<WaitForStartState*>(State()) != nullptr; }));
    // The level controller raises the event once the last level is won and saved (its own tests
    // cover that); the celebration answers it.
    Controller()->eventManager->worldCompleteEvent.Invoke();
    Step(2);
    PanelWorldComplete* done = Ui(Controller())->panelWorldComplete.Get();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->gameObject()->activeSelf());
    EXPECT_FALSE(done->textWorld->text.empty());
    // Only the wording is checked, not the amount.
    EXPECT_NE(done->textCoins->text.find("coins"), std::string::npos);
    EXPECT_EQ(done->textNext->text, "Every world is done!") << "the fixture has one world";
    TapObject(done->homeBtn->gameObject());
    Step(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScreen");
}
