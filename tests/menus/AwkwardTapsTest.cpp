// The main screen tapped as a hurried player taps it: during slides and fades, twice in a row,
// with the back key, with no video to show.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "menus/MainUIInput.h"
#include "menus/PanelMainUI.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/menus/MainScreenFixture.h"

namespace {
class AwkwardTaps : public MainScreenTest {
protected:
    /// A tap on `name` when something of that name is on screen; a finger that finds nothing
    /// there taps nothing. "back" presses the back key instead.
    void Press(const std::string& name) {
        if (name == "back") {
            Input::FeedBack();
            Step();
            return;
        }
        TryTapName(name);  // nothing of that name may be active: then nothing happens
    }
    void OpenAt(const std::string& start) {
        LoadMainScreen();
        StepSeconds(0.5);
        if (start == "title") return;
        Press("Panel_MainTitle/ButtonPlay");
        StepSeconds(0.6);
        if (start == "worlds") return;
        Press("Panel_SelectWorld/WorldCell_1");
        StepSeconds(0.6);
    }
    std::vector<PanelMainUI*> Popups() const {
        return {ui->panelSettings.Get(), ui->panelCharacterSelect.Get(), ui->panelBuyChar.Get(), ui->panelInfo.Get()};
    }
    static float Alpha(GameObject* go) { return go->GetComponent<CanvasGroup>()->alpha; }

    /// What the player sees once everything has settled: either open pop-ups, each fully drawn,
    /// over nothing; or exactly one full-screen panel, the navigator's current one, in place, at
    /// full alpha and taking taps. Returns the name of the panel shown ("" with a pop-up open).
    std::string ExpectOneVisibleThing() {
        NavigateController* nav = NavigateController::Instance;
        bool popupOpen = false;
        for (PanelMainUI* popup : Popups()) {
            GameObject* go = popup->gameObject();
            if (!go->activeInHierarchy()) continue;
            popupOpen = true;
            EXPECT_TRUE(popup->IsOpen()) << go->name << " is on screen but closing";
            EXPECT_FLOAT_EQ(Alpha(go), 1) << go->name << " is on screen but not fully drawn";
        }
        if (popupOpen) return "";
        std::string shown;
        int active = 0;
        for (const Ref<GameObject>& view : nav->panelViews) {
            GameObject* p = view.Get();
            if (!p->activeSelf()) continue;
            ++active;
            shown = p->name;
            EXPECT_EQ(p, nav->CurrentPanel()) << p->name << " is on screen but not the current panel";
            EXPECT_FLOAT_EQ(Alpha(p), 1) << p->name << " is there to taps but not fully drawn";
            EXPECT_FLOAT_EQ(p->localPosition.x, 0) << p->name << " stopped off its place";
            EXPECT_TRUE(p->GetComponent<CanvasGroup>()->blocksRaycasts);
        }
        EXPECT_EQ(active, 1) << "full-screen panels on screen";
        return shown;
    }
};

// The sequences: taps on navigation buttons and pop-ups at the start panel, each `gap` seconds
// after the one before. Whatever order and whenever, one visible, usable panel (or pop-up) ends
// on screen, and the back key then leads home from it.
struct TapSequence {
    const char* start;
    std::vector<std::string> presses;
};
void PrintTo(const TapSequence& s, std::ostream* os) {
    *os << s.start << ":";
    for (const std::string& p : s.presses) *os << " " << p;
}
class TapSequences : public AwkwardTaps, public ::testing::WithParamInterface<std::tuple<TapSequence, double>> {};

TEST_P(TapSequences, EndWithOneVisiblePanel) {
    const auto& [sequence, gap] = GetParam();
    OpenAt(sequence.start);
    for (size_t i = 0; i < sequence.presses.size(); ++i) {
        if (i > 0) StepSeconds(gap);
        Press(sequence.presses[i]);
    }
    StepSeconds(1.5);
    std::string shown = ExpectOneVisibleThing();
    // From here the back key leads through every step to the title, each step fully visible.
    for (int press = 0; press < 4 && shown != "Panel_MainTitle"; ++press) {
        Press("back");
        StepSeconds(1.0);
        shown = ExpectOneVisibleThing();
    }
    EXPECT_EQ(shown, "Panel_MainTitle");
    EXPECT_FALSE(Application::QuitRequested());
}
INSTANTIATE_TEST_SUITE_P(
    AnyOrderAnyMoment, TapSequences,
    ::testing::Combine(
        ::testing::Values(
            TapSequence{"map", {"ButtonHome", "settingBtn", "PanelSettings/closeBtn", "Panel_SelectWorld/WorldCell_1"}},
            TapSequence{"map", {"ButtonHome", "Panel_SelectWorld/WorldCell_1", "ButtonHome"}},
            TapSequence{"map", {"ButtonHome", "ButtonMainTitle", "Panel_MainTitle/ButtonPlay"}},
            TapSequence{"map", {"buttonSelectCharacter", "PanelCharacterSelect/backBtn", "ButtonHome"}},
            TapSequence{"map", {"buttonSelectCharacter", "back", "buttonSelectCharacter", "back"}},
            TapSequence{"map", {"back", "back", "Panel_MainTitle/ButtonPlay", "settingBtn"}},
            TapSequence{"worlds", {"settingBtn", "PanelSettings/closeBtn", "settingBtn", "PanelSettings/closeBtn"}},
            TapSequence{"worlds", {"settingBtn", "back", "Panel_SelectWorld/WorldCell_1"}},
            TapSequence{"worlds", {"Panel_SelectWorld/WorldCell_1", "ButtonHome", "Panel_SelectWorld/WorldCell_1"}},
            TapSequence{"title", {"Panel_MainTitle/ButtonPlay", "ButtonMainTitle", "Panel_MainTitle/ButtonPlay"}}),
        ::testing::Values(0.0, 0.1, 0.2, 0.4)));

// The reported case: Home on the level map, the world list's settings 0.1 s later (within the
// slide), the pop-up closed, world 1 tapped: the level map is there and drawn.
TEST_F(AwkwardTaps, SettingsDuringTheSlideHomeLeaveTheLevelMapVisible) {
    OpenAt("map");
    Press("ButtonHome");
    StepSeconds(0.1);
    Press("settingBtn");
    StepSeconds(0.7);
    ASSERT_TRUE(ui->panelSettings->IsOpen()) << "the settings button was on screen during the slide";
    Press("PanelSettings/closeBtn");
    StepSeconds(0.7);
    EXPECT_EQ(ExpectOneVisibleThing(), "Panel_SelectWorld");
    Press("Panel_SelectWorld/WorldCell_1");
    StepSeconds(0.7);
    EXPECT_EQ(ExpectOneVisibleThing(), "Panel_SelectMap");
}

// Back goes back one step; only the title counts presses toward the quit.
struct BackStep {
    const char* start;
    const char* open;    // a pop-up opened first ("" for none)
    const char* closes;  // the pop-up back closes ("" when it changes panel)
    const char* shows;   // the panel then on screen
};
class BackSteps : public AwkwardTaps, public ::testing::WithParamInterface<BackStep> {};

TEST_P(BackSteps, GoBackOneStepWithoutCountingTowardTheQuit) {
    const BackStep c = GetParam();
    Save([](UserData& d) { d.coins = 10; });  // too few for any character
    OpenAt(c.start);
    for (std::string press : {std::string(c.open)}) {
        if (press.empty()) break;
        if (press == "buy") {
            Press("buttonSelectCharacter");
            StepSeconds(0.6);
            Press("PanelCharacterSelect/CharacterCell_1");
        } else if (press == "message") {
            Press("buttonSelectCharacter");
            StepSeconds(0.6);
            Press("PanelCharacterSelect/CharacterCell_1");
            StepSeconds(0.6);
            Press("PanelBuyChar/btnConfirm");  // too few coins: the message over the character panel
        } else {
            Press(press);
        }
        StepSeconds(0.7);
    }
    auto* input = ui->mainUIInput.Get();
    Press("back");
    StepSeconds(1.0);
    EXPECT_EQ(input->backTapCount, 0) << "a step back is not a quit press";
    EXPECT_NE(Toast::CurrentText(), input->backToastText);
    EXPECT_FALSE(Application::QuitRequested());
    for (PanelMainUI* popup : Popups()) {
        if (popup->gameObject()->name == c.closes) {
            EXPECT_FALSE(popup->gameObject()->activeInHierarchy()) << c.closes;
        }
    }
    if (std::string(c.shows).empty()) {
        EXPECT_EQ(ExpectOneVisibleThing(), "") << "a pop-up below the closed one stays";
        EXPECT_TRUE(ui->panelCharacterSelect->IsOpen());
    } else {
        EXPECT_EQ(ExpectOneVisibleThing(), c.shows);
    }
}
INSTANTIATE_TEST_SUITE_P(
    EveryPlace, BackSteps,
    ::testing::Values(BackStep{"map", "", "", "Panel_SelectWorld"}, BackStep{"worlds", "", "", "Panel_MainTitle"},
                      BackStep{"worlds", "settingBtn", "PanelSettings", "Panel_SelectWorld"},
                      BackStep{"map", "buttonSelectCharacter", "PanelCharacterSelect", "Panel_SelectMap"},
                      BackStep{"map", "buy", "PanelBuyChar", ""}, BackStep{"map", "message", "PanelInfo", ""}));

// The settings pop-up and the world list left by back, then the title's two presses: the pop-up
// closes, the list goes to the title, the title shows the quit toast, and a fourth press within
// three seconds quits.
TEST_F(AwkwardTaps, BackThreeTimesASecondApartStillRunsAndAFourthQuits) {
    OpenAt("worlds");
    Press("settingBtn");
    StepSeconds(0.7);
    Press("back");
    StepSeconds(1);
    EXPECT_FALSE(ui->panelSettings->gameObject()->activeInHierarchy());
    Press("back");
    StepSeconds(1);
    EXPECT_EQ(ExpectOneVisibleThing(), "Panel_MainTitle");
    Press("back");
    EXPECT_EQ(Toast::CurrentText(), "Press back again to quit");
    StepSeconds(1);
    EXPECT_FALSE(Application::QuitRequested());
    Press("back");
    EXPECT_TRUE(Application::QuitRequested());
}

// One scene load per request: a load already asked for swallows the taps that follow it.
TEST_F(AwkwardTaps, TwoLevelTapsDuringTheMusicFadeLoadThePlaySceneOnce) {
    Save([](UserData& d) { d.worldData[0]->progress = 5; });
    OpenAt("map");
    Press("Panel_SelectMap/LevelCell_3");
    StepSeconds(0.2);
    Press("Panel_SelectMap/LevelCell_5");
    EXPECT_EQ(UserDataController::Instance->currentLoadedData.loadedLevel, 3) << "the first tap's level stays";
    StepSeconds(0.5);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "MainPlay");
    const uint32_t play = SceneManager::ActiveScene()->serial();
    StepSeconds(2);
    EXPECT_EQ(SceneManager::ActiveScene()->serial(), play) << "the play scene loaded a second time";
    EXPECT_EQ(CountLogged("load scene MainPlay"), 1u);
    EXPECT_EQ(UserDataController::Instance->currentLoadedData.loadedLevel, 3);
}

TEST_F(AwkwardTaps, PlayAndALevelCellLoadThePlaySceneOnceInEitherOrder) {
    Save([](UserData& d) { d.worldData[0]->progress = 5; });
    for (bool playFirst : {true, false}) {
        SCOPED_TRACE(playFirst ? "Play, then a cell in the same frame" : "a cell, then Play during the fade");
        Log::ClearCapture();
        OpenAt("map");
        Button* play = Find("Panel_SelectMap")->Find("ButtonPlay")->GetComponent<Button>();
        Button* cell = Find("LevelCell_2")->GetComponent<Button>();
        if (playFirst) {
            play->onClick.Invoke();
            cell->onClick.Invoke();
        } else {
            cell->onClick.Invoke();
            StepSeconds(0.2);
            play->onClick.Invoke();
        }
        StepSeconds(3);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "MainPlay");
        EXPECT_EQ(CountLogged("load scene MainPlay"), 1u);
        EXPECT_EQ(UserDataController::Instance->currentLoadedData.loadedLevel, playFirst ? 5 : 2);
    }
}

// With no video to show, a tap on a locked world says so.
TEST_F(AwkwardTaps, LockedWorldWithoutAVideoShowsTheNoVideoToast) {
    MobileAds::SetFill(false);
    OpenAt("worlds");
    StepSeconds(MobileAds::LOAD_SECONDS + 0.5);
    ASSERT_FALSE(ui->googleMobileAdManager->IsRewardVideoLoaded());
    Press("Panel_SelectWorld/WorldCell_2");
    EXPECT_EQ(Toast::CurrentText(), "No video available right now. Try again later.");
    EXPECT_FALSE(MobileAds::IsShowingFullScreenAd());
    EXPECT_EQ(NavigateController::Instance->currentPanelNumber, 1);
}
}  // namespace
