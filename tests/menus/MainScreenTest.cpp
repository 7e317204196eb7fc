// The main screen: start-up, navigation, the back key, the world list and the level map.
#include <gtest/gtest.h>

#include <climits>

#include "tests/menus/MainScreenFixture.h"

namespace {
using Look = LevelCell::Look;
}  // namespace

// The record is installed before the sound manager reads its switches; a second screen finds the
// three kept managers and makes none.
TEST_F(MainScreenTest, StartUpOrderAndSecondScreenReusesManagers) {
    // The sound switch is saved as off before the screen loads, so the audio source can end up
    // disabled only if the sound manager reads its settings after this record is in place.
    Save([](UserData& d) { d.soundActive = false; });
    LoadMainScreen();
    EXPECT_FALSE(ui->createdSoundManager);
    EXPECT_FALSE(ui->createdUserDataController);
    EXPECT_FALSE(ui->createdAdManager);
    EXPECT_TRUE(Logged("load userdata from saved"));
    SoundManager* sound = ui->soundManager.Get();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->audioSource->enabled()) << "Init read a record older than the saved one";
    std::vector<SoundManager*> sounds;
    Engine::ForEachRoot([&](GameObject* r) {
        r->GetComponentsInChildren(sounds, true);
        return true;
    });
    int running = 0;
    // Only sound managers active in the hierarchy are counted, so a switched-off copy that came
    // with the scene is tolerated while two running at once are not.
    for (SoundManager* s : sounds) running += s->gameObject()->activeInHierarchy() ? 1 : 0;
    EXPECT_EQ(running, 1);
}

TEST_F(MainScreenTest, FirstScreenCreatesManagersAndWorldsArriveLater) {
    LoadMainScreen();
    EXPECT_TRUE(ui->createdSoundManager);
    EXPECT_TRUE(ui->createdUserDataController);
    EXPECT_TRUE(ui->createdAdManager);
    // The list is shown before the shipped worlds are read: it fills when they arrive.
    ui->userDataController->userData.worldData.clear();
    // With the world data emptied first, opening the list must still build its controller and
    // simply show no cells.
    Tap("Panel_MainTitle/ButtonPlay");
    ASSERT_NE(SelectWorldViewController::Instance, nullptr);
    EXPECT_EQ(SelectWorldViewController::Instance->CellCount(), 0);
    // Loading while the list is already open must refresh it without a second visit; the half
    // second gives the cells time to appear.
    ui->userDataController->LoadDataFromLocal([] {});
    StepSeconds(0.5);
    EXPECT_EQ(SelectWorldViewController::Instance->CellCount(), 4);
    EXPECT_EQ(CellText(1), "Progress: 1 / 100");
    EXPECT_EQ(CellText(2), "Watch video to unlock");
}

// Three requests are covered: a panel that is already shown, a name that does not exist, and a new
// panel asked for while another is still sliding in.
TEST_F(MainScreenTest, PresentShownUnknownAndDuringSlide) {
    LoadMainScreen();
    StepSeconds(0.5);
    NavigateController* nav = NavigateController::Instance;
    GameObject* title = nav->GetViewByName("Panel_MainTitle");
    // Presenting the shown panel again must not slide it away or switch it off: it stays active at
    // x 0.
    nav->Present("Panel_MainTitle", [] {});
    StepSeconds(0.5);
    EXPECT_TRUE(title->activeSelf());
    EXPECT_FLOAT_EQ(title->localPosition.x, 0);

    // An unknown name leaves the current panel number at 0 and creates no view under that name.
    nav->Present("Nowhere", [] {});
    EXPECT_EQ(nav->currentPanelNumber, 0);
    EXPECT_EQ(nav->GetViewByName("Nowhere"), nullptr);

    nav->Present("Panel_SelectWorld", [] {});
    StepSeconds(0.1);
    // This request comes 0.1 s into the previous slide. The panel number changes to 2 at once, and
    // after the slide time only the map may be active, so the interrupted slide must not leave its
    // own panel or the title switched on.
    nav->Present("Panel_SelectMap", [] {});
    EXPECT_EQ(nav->currentPanelNumber, 2);
    StepSeconds(0.6);
    EXPECT_TRUE(nav->GetViewByName("Panel_SelectMap")->activeSelf());
    EXPECT_FALSE(nav->GetViewByName("Panel_SelectWorld")->activeSelf());
    EXPECT_FALSE(title->activeSelf());
    EXPECT_EQ(nav->activePanel.Get(), nav->GetViewByName("Panel_SelectMap"));
}

// One series of back presses and whether the last of them should quit. The times must ascend,
// because the test waits for the difference between neighbours.
struct BackCase {
    std::vector<double> pressesAt;  // seconds from the first press
    bool quits;
};
class BackKeyTest : public MainScreenTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, SecondPressWithinThreeSecondsQuits) {
    LoadMainScreen();
    double now = 0;
    bool quit = false;
    for (double at : GetParam().pressesAt) {
        // Times are counted from the first press, so {0, 4, 6} waits 0, then 4, then 2 seconds.
        StepSeconds(at - now);
        now = at;
        // Checked before feeding the next press, so a quit request raised by any press but the
        // last fails the test.
        EXPECT_FALSE(quit);
        Input::FeedBack();
        Step();
        // The hint is expected after every press, including the one that quits.
        EXPECT_EQ(Toast::CurrentText(), "Press back again to quit");
        quit = Application::QuitRequested();
    }
    EXPECT_EQ(quit, GetParam().quits);
}
// In {0, 4, 6} the press at 4 comes too late to pair with the first, but it opens a new window of
// its own, and the press at 6 falls inside it.
INSTANTIATE_TEST_SUITE_P(Presses, BackKeyTest,
                         ::testing::Values(BackCase{{0}, false}, BackCase{{0, 2}, true}, BackCase{{0, 4}, false},
                                           BackCase{{0, 4, 6}, true}));

TEST_F(MainScreenTest, WorldCellsForOpenLockedAndOtherModes) {
    Save([](UserData& d) {
        // The vector counts from 0 while cells are named from 1: worldData[2] is WorldCell_3 and
        // worldData[3] is WorldCell_4.
        d.worldData[2]->mode = "event";
        d.worldData[3]->unlockType = "coins";
    });
    LoadMainScreen();
    ToWorldList();
    EXPECT_EQ(CellText(1), "Progress: 1 / 100");
    EXPECT_EQ(CellText(2), "Watch video to unlock");
    EXPECT_EQ(CellText(3), "") << "a world that is not \"normal\" writes no progress text";
    EXPECT_EQ(Find("WorldCell_3")->GetComponent<WorldCellView>()->txtWorldName->text, "Frostbite Pass");
    EXPECT_EQ(CellText(4), "Locked");
    Tap("WorldCell_4");  // no way to unlock: nothing happens
    // Panel 1 is the world list, so the tap on the locked world did not open the map.
    EXPECT_EQ(NavigateController::Instance->currentPanelNumber, 1);
}

// Each rewarded video takes one off the price: 3 becomes 2, then 1, which has its own wording
// without a number, and the third video unlocks the world and shows its progress.
TEST_F(MainScreenTest, PriceThreeUnlocksAfterThreeRewardedVideos) {
    Save([](UserData& d) { d.worldData[3]->price = 3; });
    LoadMainScreen();
    StepSeconds(1.5);  // a video loads
    ToWorldList();
    EXPECT_EQ(CellText(4), "Watch 3 more videos to unlock");
    const char* expected[] = {"Watch 2 more videos to unlock", "Watch video to unlock", "Progress: 1 / 200"};
    for (int video = 0; video < 3; ++video) {
        Tap("WorldCell_4");
        // Waiting half a second past the countdown makes sure the reward is earned before the
        // video is closed.
        StepSeconds(MobileAds::COUNTDOWN_SECONDS + 0.5);
        Tap("AdClose");
        StepSeconds(1.5);  // the next video loads
        EXPECT_EQ(CellText(4), expected[video]) << "after video " << video + 1;
    }
    // The record is read back from storage, which proves the unlock was saved and not just changed
    // in memory.
    auto saved = SaveLoadController::LocalLoadJson();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->worldData[3]->unlockedStatus);
    Tap("WorldCell_4");
    StepSeconds(0.5);
    EXPECT_EQ(Map()->worldData->id, 4);
    // With the world unlocked and its map open, no reward listener may remain, or a later video
    // could credit this world again.
    EXPECT_EQ(GoogleMobileAdManager::Instance->eventRewarded.ListenerCount(), 0u);
}

// World 3 is tapped first and its video closed early, then world 2 is watched to the end. A
// request left over from world 3 must not share in the reward of the second video.
TEST_F(MainScreenTest, ClosedVideoCreditsNothingAndOnlyTheLastTappedWorldIsCredited) {
    LoadMainScreen();
    StepSeconds(1.5);
    ToWorldList();
    Tap("WorldCell_3");  // price 2
    StepSeconds(1);
    Tap("AdClose");  // before its reward
    StepSeconds(1.5);
    EXPECT_EQ(ui->userDataController->userData.worldData[2]->price, 2);
    Tap("WorldCell_2");  // price 1
    StepSeconds(MobileAds::COUNTDOWN_SECONDS + 0.5);
    Tap("AdClose");
    StepSeconds(0.5);
    // World 3 still costs 2, although its earlier tap never received a reward.
    EXPECT_EQ(ui->userDataController->userData.worldData[2]->price, 2);
    EXPECT_TRUE(ui->userDataController->userData.worldData[1]->unlockedStatus);
    EXPECT_EQ(CellText(2), "Progress: 1 / 120");
}

TEST_F(MainScreenTest, RewardListenerLeavesWithTheScreen) {
    LoadMainScreen();
    StepSeconds(1.5);
    ToWorldList();
    Tap("WorldCell_3");
    StepSeconds(1);
    Tap("AdClose");
    // Closing the video early leaves the listener waiting. The ad manager outlives the screen, so
    // the listener has to be removed when the screen goes, or the next reward would call into a
    // destroyed one.
    EXPECT_EQ(GoogleMobileAdManager::Instance->eventRewarded.ListenerCount(), 1u);
    SceneManager::LoadScene("MainScreen");
    Step(2);
    EXPECT_EQ(GoogleMobileAdManager::Instance->eventRewarded.ListenerCount(), 0u);
}

// A saved progress, the page the map should open on, counted from 0, and the looks of the first
// three cells there.
struct PageCase {
    int progress;
    int page;
    std::vector<Look> first3;
};
class MapPageTest : public MainScreenTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(MapPageTest, PageOfTheCurrentLevel) {
    int progress = GetParam().progress;
    Save([progress](UserData& d) { d.worldData[0]->progress = progress; });
    LoadMainScreen();
    ToWorldList();
    Tap("WorldCell_1");
    StepSeconds(0.5);
    EXPECT_EQ(Map()->currentPageNumber, GetParam().page);
    auto looks = Looks();
    ASSERT_EQ(looks.size(), 12u);
    EXPECT_EQ(std::vector<Look>(looks.begin(), looks.begin() + 3), GetParam().first3);
    // Exactly one cell on the opened page is the level to play next: those before it are won and
    // those after it locked.
    int current = 0;
    for (Look l : looks) current += l == Look::Unlock;
    EXPECT_EQ(current, 1);
    EXPECT_EQ(Map()->levelProgressView->txt_currentProgress->text, std::to_string(progress));
}
// Twelve levels fill a page, so the page is (progress - 1) / 12 rounded down: 12 gives 11 / 12 = 0
// and 13 gives 12 / 12 = 1. The pair checks both sides of that edge.
INSTANTIATE_TEST_SUITE_P(Progress, MapPageTest,
                         ::testing::Values(PageCase{1, 0, {Look::Unlock, Look::Lock, Look::Lock}},
                                           PageCase{12, 0, {Look::Achieve, Look::Achieve, Look::Achieve}},
                                           PageCase{13, 1, {Look::Unlock, Look::Lock, Look::Lock}}));

// Progress 13 opens the second page, which leaves one page to the left and more to the right.
TEST_F(MainScreenTest, PagingLeftFromZeroAndQuickRightTaps) {
    Save([](UserData& d) { d.worldData[0]->progress = 13; });
    LoadMainScreen();
    ToWorldList();
    Tap("WorldCell_1");
    StepSeconds(0.5);
    Map()->ButtonNavigateLeft();
    StepSeconds(0.5);
    EXPECT_EQ(Map()->currentPageNumber, 0);
    // Page 0 holds levels 1 to 12, all below progress 13, so every cell is won.
    for (Look l : Looks()) EXPECT_EQ(l, Look::Achieve);
    Map()->ButtonNavigateLeft();
    EXPECT_EQ(Map()->currentPageNumber, 0);
    // Going left from page 0 must not even start a scroll, since a scroll in progress would
    // swallow the taps that follow.
    EXPECT_FALSE(Map()->isScrolling);
    // Three taps one frame apart fall within one scroll and move a single page; if each counted,
    // the map would end on page 3.
    Map()->ButtonNavigateRight();
    Step();
    Map()->ButtonNavigateRight();
    Step();
    Map()->ButtonNavigateRight();
    StepSeconds(0.5);
    EXPECT_EQ(Map()->currentPageNumber, 1);
    EXPECT_EQ(Map()->currentView->startRange, 13);
}

// A completed world's progress is one past its last level: nothing shows or starts a level past
// the last one, and the world shows as completed.
struct CompletedCase {
    // The first level of the last page is (levelCount - 1) / 12 * 12 + 1 in whole numbers: 100
    // levels give 8 * 12 + 1 = 97, which leaves 4 cells, 97 to 100.
    int levelCount;
    int firstOnLastPage;
    size_t cellsOnLastPage;
};
class CompletedWorldTest : public MainScreenTest, public ::testing::WithParamInterface<CompletedCase> {};

TEST_P(CompletedWorldTest, ShowsTheLastLevelWonAndNothingPastIt) {
    const CompletedCase c = GetParam();
    Save([c](UserData& d) {
        d.worldData[0]->levelCount = c.levelCount;
        d.worldData[0]->progress = c.levelCount + 1;
    });
    LoadMainScreen();
    ToWorldList();
    // Progress is levelCount + 1 here, so the text has to be capped: 12 levels read 12 / 12, not
    // 13 / 12.
    EXPECT_EQ(CellText(1), Format("Progress: {0} / {0}", c.levelCount));
    GameObject* tick = Find("WorldCell_1")->GetComponent<WorldCellView>()->imgDone->gameObject();
    EXPECT_TRUE(tick->activeInHierarchy()) << "a completed world carries its tick";
    Tap("WorldCell_1");
    StepSeconds(0.5);
    EXPECT_EQ(Map()->levelProgressView->txt_currentProgress->text, std::to_string(c.levelCount));
    EXPECT_FLOAT_EQ(Map()->levelProgressView->sliderProgress->percent, 1.0f);
    EXPECT_EQ(Map()->currentView->startRange, c.firstOnLastPage);
    EXPECT_EQ(Map()->currentView->buttons.size(), c.cellsOnLastPage) << "no cell past the last level";
    for (Look l : Looks()) EXPECT_EQ(l, Look::Achieve);
    EXPECT_EQ(Find("LevelCell_" + std::to_string(c.levelCount + 1)), nullptr);
    Map()->ButtonNavigateRight();
    StepSeconds(0.5);
    EXPECT_EQ(Map()->currentView->startRange, c.firstOnLastPage) << "no page past the last one";
    // Play starts the level at the current progress, which for a completed world would be one too
    // many; it must fall back to the last level.
    Tap("Panel_SelectMap/ButtonPlay");
    EXPECT_EQ(UserDataController::Instance->currentLoadedData.loadedLevel, c.levelCount);
}
// The counts cover a single full page, a partly filled last page and a last page with one cell.
INSTANTIATE_TEST_SUITE_P(LevelCounts, CompletedWorldTest,
                         ::testing::Values(CompletedCase{12, 1, 12}, CompletedCase{100, 97, 4},
                                           CompletedCase{13, 13, 1}));

// A record whose numbers are huge (written by hand or damaged) is repaired into range when it is
// loaded (the level count at most MAX_LEVEL_COUNT, never below the progress made): its last page
// opens without overflowing and without cells past the world's end.
TEST_F(MainScreenTest, HugeProgressAndLevelCountStayInRange) {
    Save([](UserData& d) {
        d.worldData[0]->levelCount = INT_MAX;
        d.worldData[0]->progress = INT_MAX;
    });
    LoadMainScreen();
    ToWorldList();
    Tap("WorldCell_1");
    StepSeconds(0.5);
    // Whole-number division drops the remainder, which gives the first level on the page that
    // holds MAX_LEVEL_COUNT.
    const int first = (MAX_LEVEL_COUNT - 1) / 12 * 12 + 1;
    EXPECT_EQ(Map()->currentView->startRange, first);
    EXPECT_EQ(Map()->currentView->buttons.size(), size_t(MAX_LEVEL_COUNT - first + 1));
    Map()->ButtonNavigateRight();
    StepSeconds(0.5);
    EXPECT_EQ(Map()->currentView->startRange, first);
}

// Tapping a won level replays that one: 3 is recorded, not the progress of 5.
TEST_F(MainScreenTest, WonLevelRecordsItsNumberAndFadesBeforePlay) {
    Save([](UserData& d) { d.worldData[0]->progress = 5; });
    LoadMainScreen();
    ToWorldList();
    Tap("WorldCell_1");
    StepSeconds(0.5);
    Tap("Panel_SelectMap/LevelCell_3");
    EXPECT_TRUE(Logged("Level: 3"));
    EXPECT_EQ(UserDataController::Instance->currentLoadedData.loadedLevel, 3);
    StepSeconds(0.4);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScreen") << "the music fades for 0.5 s first";
    // The two waits add up to 0.7 s, past the end of the fade, so the play scene must be active by
    // now.
    StepSeconds(0.3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainPlay");
}

TEST_F(MainScreenTest, PlayButtonRecordsProgressAtOnceAndLockedLevelsDoNothing) {
    Save([](UserData& d) { d.worldData[0]->progress = 5; });
    LoadMainScreen();
    ToWorldList();
    Tap("WorldCell_1");
    StepSeconds(0.5);
    Tap("Panel_SelectMap/LevelCell_7");
    // Level 7 lies beyond progress 5, so its tap must not reach the code that logs and records a
    // level.
    EXPECT_FALSE(Logged("Level: 7"));
    Tap("Panel_SelectMap/ButtonPlay");
    EXPECT_EQ(UserDataController::Instance->currentLoadedData.loadedLevel, 5);
    // Unlike a tap on a level cell, Play changes the scene without waiting for a fade, so no time
    // is stepped before this check.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainPlay");
}

// The level map on every phone shape from 9:16 to 9:20, on page 1 and after paging to page 2:
// the twelve level buttons stay under the header, above the bottom bar (the arrows and Play) and
// inside the screen's width, and the bar itself stays on screen.
TEST_F(MainScreenTest, LevelGridNeverReachesTheHeaderOrTheBottomBar) {
    struct Shape {
        int w, h;
    };
    for (Shape shape : {Shape{1080, 1920}, Shape{540, 960}, Shape{1080, 2160}, Shape{1080, 2340}, Shape{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        // The size is set before the screen loads, so the layout is built for this shape.
        Input::SetScreenSize(float(shape.w), float(shape.h));
        // Heights are compared in canvas units, not pixels, because the rectangles below are in
        // canvas units too.
        const float height = Canvas::ScreenCanvasSize().y;
        LoadMainScreen();
        ToWorldList();
        Tap("WorldCell_1");
        StepSeconds(0.6);
        for (int page = 0; page < 2; ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            // A missing object is reported and yields an empty rectangle, because a fatal
            // assertion cannot be used in a function that returns a value.
            auto rectOf = [&](const std::string& name) {
                GameObject* go = Find(name);
                EXPECT_NE(go, nullptr) << name;
                return go ? go->GetComponent<RectTransform>()->RectInCanvas() : Rect{};
            };
            Rect pill = rectOf("CurrentLevel");
            // In the canvas y grows downwards, so y + h is a bottom edge and the smallest y among
            // the bar's buttons is its top.
            float headerBottom = pill.y + pill.h;
            float barTop = height;
            for (const char* name : {"ButtonNavigateLeft", "ButtonNavigateRight", "ButtonPlay"}) {
                GameObject* button = Find("Panel_SelectMap");
                ASSERT_NE(button, nullptr);
                // The search stays inside the map panel because the title panel has a ButtonPlay
                // of its own.
                button = FindIn(button, name);
                ASSERT_NE(button, nullptr) << name;
                Rect r = button->GetComponent<RectTransform>()->RectInCanvas();
                barTop = std::min(barTop, r.y);
                EXPECT_LE(r.y + r.h, height) << name << " below the screen";
            }
            ASSERT_EQ(Map()->currentView->buttons.size(), 12u);
            for (auto& cell : Map()->currentView->buttons) {
                Rect r = cell->gameObject()->GetComponent<RectTransform>()->RectInCanvas();
                EXPECT_GE(r.y, headerBottom + 20) << cell->gameObject()->name << " under the header";
                EXPECT_LE(r.y + r.h, barTop - 20) << cell->gameObject()->name << " reaches the bottom bar";
                EXPECT_GE(r.x, 0) << cell->gameObject()->name;
                // The canvas is 1080 units wide for every shape, also for the screen of 540
                // pixels.
                EXPECT_LE(r.x + r.w, 1080) << cell->gameObject()->name;
                EXPECT_GE(r.w, 200) << cell->gameObject()->name << " too small to tap";
            }
            // Moves to the second page for the next pass, with time for the scroll to finish
            // before positions are measured.
            Map()->ButtonNavigateRight();
            StepSeconds(0.6);
        }
    }
}
