// The level controller in the play scene: the first load, the chain of won levels with the speed
// rule, the parked levels and the saved record, where the next level attaches, the finish platform
// after a world's last level, and files that are missing or not levels.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "levels/LevelGeneratorReborn.h"
#include "levels/LevelLayout.h"
#include "levels/TilemapManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/input/Input.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/RectTransform.h"
#include "play/EventManager.h"
#include "play/MainGameController.h"
#include "play/PanelWorldComplete.h"
#include "play/UIManager.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/CoinTheme.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "scenes/Scenes.h"
#include "tests/levels/LevelsFixture.h"

using leveltest::Track;
using leveltest::WORLD;

namespace {
// Runs the whole play scene on small prepared worlds and judges it by the controller's state, the
// captured log and the record on disk. A test first calls MakePlayer for the record and the plain
// level files, then writes its own special files over them, and calls EnterPlay last, because the
// controller reads both on entry. Frames then pass by stepping or by an automatic player, until a
// label, a state or a log line is reached. Labels count from 1 and files from 0, so label 8 plays
// level_7. Tests that loop over cases destroy the user data object and step once, so that the next
// case starts from its own record.
class LevelControllerTest : public LevelsSceneTest {
protected:
    // Looked up again at each call instead of being kept, because a restarted scene has a new
    // player. Null when the controller has no player manager.
    PlayerMovement* Movement() const {
        PlayerManager* pm = Controller()->playerManager.Get();
        return pm ? pm->movement.Get() : nullptr;
    }
    /// Plays on with the perfect player until the loaded level has reached `level`.
    bool WinUntil(int level, int maxFrames = 60 * 60) {
        // Compares with >=, so a label passed between two checks still counts. The default limit
        // of 3600 frames is one minute at 60 frames a second; callers assert the result, since
        // running out of frames gives false.
        return PlayUntil([&] { return udc->currentLoadedData.loadedLevel >= level; }, maxFrames);
    }
    std::string CurrentName() const { return Levels()->currentTilemap->name; }
    // An empty string stands for no next level, so a comparison with a file name fails plainly
    // instead of reading through null.
    std::string NextName() const { return Levels()->nextTilemap ? Levels()->nextTilemap->name : ""; }
    size_t Parked() const { return Levels()->passedGroup->childCount(); }
};

}  // namespace

namespace {
/// A resources folder that is the game's own, plus (or instead of) one file: every entry is a
/// link to the real one except along the new file's path.
std::string ResourcesWith(const std::string& base, const std::string& relative, const std::string& text) {
    namespace fs = std::filesystem;
    const fs::path real = Resources::Root();
    fs::remove_all(base);
    fs::path from = real, to = base;
    fs::create_directories(to);
    fs::path rel(relative);
    for (auto it = rel.begin(); it != rel.end(); ++it) {
        auto next = std::next(it);
        // The real tree may end before the path does, for instance when it has no such world. Then
        // there is nothing to link, and only the new folders are made.
        if (fs::is_directory(from))
            for (const auto& e : fs::directory_iterator(from))
                if (e.path().filename() != *it) fs::create_directory_symlink(e.path(), to / e.path().filename());
        if (next == rel.end()) break;
        from /= *it;
        to /= *it;
        fs::create_directories(to);
    }
    // The folders above the file are real ones in the copy, not links, so this write cannot reach
    // the game's own resources.
    std::ofstream(fs::path(base) / relative, std::ios::binary) << text;
    return base;
}
}  // namespace

TEST_F(LevelControllerTest, StartingAtLevelOneLoadsFilesZeroAndOne) {
    MakePlayer({.progress = 1}, Range(0, 10));
    EnterPlay(1);
    Step(1);
    LevelController* lc = Levels();
    ASSERT_NE(lc, nullptr);
    EXPECT_TRUE(Logged("loaded level level_0"));
    EXPECT_TRUE(Logged("loaded level level_1"));
    EXPECT_FALSE(Logged("loaded level level_2"));
    EXPECT_EQ(lc->currentLevel, 3);
    EXPECT_EQ(lc->resourceUrlJson, "Kits/Levels/world_9/json/level_");
    EXPECT_EQ(CurrentName(), "level_0");
    EXPECT_EQ(NextName(), "level_1");
    EXPECT_EQ(lc->tileMapGroup->GetChild(0), lc->currentTilemap.Get())
        << "the current level is the group's first child";
    EXPECT_FLOAT_EQ(Movement()->speed, Movement()->baseSpeed);
    EXPECT_EQ(Controller()->coinTheme->currentSpriteIndex, 1) << "file 0 advances the coin look once";
    // The runner stands on the start point, facing the start heading.
    EXPECT_EQ(Controller()->playerManager->character->Position(), lc->spawnPos->Position());
}

TEST_F(LevelControllerTest, TheNextLevelAttachesEightCellsBeyondTheLastTileAlongItsHeading) {
    MakePlayer({.progress = 1}, {});
    // The tiles run east at x = 8, 12 and 16, then down at y = -4, -8 and -12, which puts the last
    // one at (16, -12). The end point lies 8 further on, at y = -20.
    SaveLevelFile(WORLD, Track(0, "level_0").Straight(3).Turn(270).Straight(2).Level());
    // Built with start heading 270, the heading on which the first level ends, so that the two
    // tracks join in a straight line.
    SaveLevelFile(WORLD, leveltest::FixtureLevel(1, 270));
    EnterPlay(1);
    LevelController* lc = Levels();
    GameObject* last = lc->currentTilemap->Find("LastPos");
    ASSERT_NE(last, nullptr);
    // Last tile (16, -12) on heading 270: the end point two steps below it, turned by 270.
    EXPECT_EQ(last->localPosition, Vec3(16, -20, 0));
    // Wrapped into one turn before comparing, because -90 and 270 are the same rotation.
    EXPECT_FLOAT_EQ(math::Repeat360(last->localEulerAngles.z), 270);
    EXPECT_EQ(lc->nextTilemap->Position(), lc->currentTilemap->Position() + Vec3(16, -20, 0));
    // The level's box spans the start point to the end point.
    BoxCollider2D* box = lc->currentTilemap->GetComponent<BoxCollider2D>();
    // Sizes are distances, so an end point at y = -20 gives a height of 20, not a negative one.
    EXPECT_EQ(box->size, Vec2(16, 20));
    // The start point holds the start heading; the indicators stand in file order.
    EXPECT_EQ(lc->currentTilemap->Find("SpawnPos")->GetComponent<Actions>()->angle, 0);
    GameObject* indicators = lc->nextTilemap->Find("Actions");
    TileMapJsonData next = leveltest::FixtureLevel(1, 270);
    // Fatal on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(indicators->childCount(), next.listActionJsonData.size());
    for (size_t i = 0; i < indicators->childCount(); ++i) {
        const ActionJsonData& a = next.listActionJsonData[i];
        Actions* act = indicators->GetChild(i)->GetComponent<Actions>();
        EXPECT_EQ(act->angle, a.angle);
        EXPECT_EQ(act->jump, a.jump);
        EXPECT_EQ(indicators->GetChild(i)->localPosition, Vec3(a.position.x, a.position.y, 0));
    }
}

TEST_F(LevelControllerTest, AGapWithoutAJumpLosesTheRunAndThePointsFollowTheRunner) {
    // Shipped: a file the game made that the walk cannot win is never played (it is made again).
    const std::string realResources = Resources::Root();
    TileMapJsonData gap = Track(0, "level_0").Straight(3).Put(JUMP_TILE, {20, 0, 0}, 0).Straight(3).Level();
    gap.listActionJsonData.emplace_back(0, false, Vec2(36, 0));  // a level has a move: this one past the gap
    Resources::SetRoot(
        ResourcesWith(MakeTempDir("resources"), WorldFolderPath(WORLD) + "level_0.json", LevelFileText(gap)));
    MakePlayer({.progress = 1}, {1});
    EnterPlay(1);
    Resources::SetRoot(realResources);
    ASSERT_TRUE(PlayUntil([&] { return Logged("gameover"); }, 600));
    Vec3 p = Controller()->playerManager->character->Position();
    EXPECT_NEAR(p.x, 18, 0.5) << "lost where the gap begins";
    EXPECT_EQ(State(), Controller()->endGameState.get());
    EXPECT_NEAR(Levels()->debugLeft->Position().y, 1, 1e-4);
    EXPECT_NEAR(Levels()->debugRight->Position().y, -1, 1e-4);
}

TEST_F(LevelControllerTest, WonLevelsChainOnWithTheSpeedRuleTwoParkedLevelsAndASavedRecord) {
    MakePlayer({.progress = 8, .levelCount = 20, .generatedLevel = 20}, Range(0, 20));
    EnterPlay(8);
    LevelController* lc = Levels();
    EXPECT_EQ(lc->currentLevel, 10);
    // The first speed is worked out from the label plus two, later ones from the label reached.
    // Starting at 8 therefore gives 13, the win to 9 brings it down to 12, and the win to 10
    // raises it to 13 again.
    EXPECT_FLOAT_EQ(Movement()->speed, 13) << "level 8 + 2 = 10 sets the first speed";
    EXPECT_EQ(CurrentName(), "level_7");

    ASSERT_TRUE(WinUntil(9));
    EXPECT_EQ(CurrentName(), "level_8");
    EXPECT_EQ(NextName(), "level_9");
    EXPECT_EQ(lc->currentLevel, 11);
    EXPECT_FLOAT_EQ(Movement()->speed, 12) << "after the win to level 9";
    EXPECT_EQ(udc->currentLoadedData.loadedWorldData->progress, 9);
    // Read back from storage, so this checks that the win was written out and not just changed in
    // memory.
    std::optional<UserData> saved = SaveLoadController::LocalLoadJson();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->worldData.front()->progress, 9);
    // The runner is moved onto the new level's start point.
    Step(31);  // the snap takes 0.5 s at speed 12
    EXPECT_NEAR((Controller()->playerManager->character->Position() - lc->spawnPos->Position()).Length(), 0, 0.5);

    ASSERT_TRUE(WinUntil(10));
    EXPECT_FLOAT_EQ(Movement()->speed, 13) << "after the win to level 10";
    EXPECT_TRUE(Logged("loaded level level_10"));
    ASSERT_TRUE(WinUntil(11));
    Step(1);
    EXPECT_EQ(Parked(), 2u) << "the third win drops the oldest parked level";
    ASSERT_TRUE(WinUntil(12));
    Step(1);
    EXPECT_EQ(Parked(), 2u);
    // Wins to 9, 10, 11 and 12 park level_7, level_8, level_9 and level_10 in turn. With room for
    // two, the third win drops level_7 and the fourth level_8, which leaves these two, oldest
    // first.
    EXPECT_EQ(lc->passedGroup->GetChild(0)->name, "level_9");
    EXPECT_EQ(lc->passedGroup->GetChild(1)->name, "level_10");
    EXPECT_EQ(lc->currentLevel, 14);
    EXPECT_FALSE(Logged("gameover"));
    EXPECT_EQ(udc->currentLoadedData.loadedWorldData->progress, 12);
}

// Progress holds the furthest label reached and must not fall. Winning label 2 moves the loaded
// level to 3, while the record keeps its 6.
TEST_F(LevelControllerTest, ReplayingAnEarlierLevelRaisesOnlyTheLoadedLevel) {
    MakePlayer({.progress = 6, .levelCount = 20, .generatedLevel = 20}, Range(0, 20));
    EnterPlay(2);
    ASSERT_TRUE(WinUntil(3));
    EXPECT_EQ(udc->currentLoadedData.loadedWorldData->progress, 6);
    EXPECT_EQ(udc->currentLoadedData.loadedLevel, 3);
}

TEST_F(LevelControllerTest, TheLastLevelOfAWorldEndsOnTheFinishPlatformAndItsCelebrationStaysUntilHome) {
    MakePlayer({.progress = 3, .levelCount = 3, .generatedLevel = 3}, Range(0, 3));
    EnterPlay(3);
    LevelController* lc = Levels();
    EXPECT_EQ(CurrentName(), "level_2");
    EXPECT_EQ(NextName(), LevelController::FINISH_NAME);
    int completions = 0;
    std::string savedProgressAtEvent;
    Controller()->eventManager->worldCompleteEvent.AddListener(lc, [&] {
        ++completions;
        savedProgressAtEvent = std::to_string(SaveLoadController::LocalLoadJson()->worldData.front()->progress);
    });
    ASSERT_TRUE(WinUntil(4));
    EXPECT_TRUE(lc->finished());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(savedProgressAtEvent, "4") << "raised once the record is saved";
    EXPECT_TRUE(Logged("world 9 complete"));
    EXPECT_EQ(CurrentName(), LevelController::FINISH_NAME);
    EXPECT_EQ(udc->currentLoadedData.loadedWorldData->progress, 4);
    EXPECT_EQ(SaveLoadController::LocalLoadJson()->worldData.front()->progress, 4);
    // The runner comes to rest on the platform; nothing is judged any more.
    StepSeconds(1.0);
    Vec3 rest = Controller()->playerManager->character->Position();
    EXPECT_NEAR((rest - lc->spawnPos->Position()).Length(), 0, 1e-3);
    EXPECT_FALSE(Logged("gameover"));
    EXPECT_FALSE(Logged("not found"));
    // The celebration is the player's to leave: no timer takes it away.
    PanelWorldComplete* done = Controller()->uIManager->panelWorldComplete.Get();
    ASSERT_TRUE(done);
    StepSeconds(30.0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_PLAY);
    EXPECT_TRUE(done->gameObject()->activeSelf());
    EXPECT_FALSE(Logged("gameover"));
    const Vec2 home = done->homeBtn->gameObject()->GetComponent<RectTransform>()->ScreenCenter();
    Input::FeedPointerDown(home);
    Input::FeedPointerUp(home);
    Step(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_SCREEN);
}

TEST_F(LevelControllerTest, TheLastLevelOfAWorldOfIntMaxLevelsLoadsWithItsFinishAfterIt) {
    // The level counter of a world whose last level is the largest int: the file numbers and the
    // counter (the level + 2) stay exact, and the level after the last one is the finish platform.
    // (The record's repairs keep such a world from the player; the levels do not rely on them.)
    constexpr int TOP = std::numeric_limits<int>::max();
    MakePlayer({.progress = TOP, .levelCount = TOP, .generatedLevel = TOP - 1}, Range(0, 3));
    SaveLevelFile(WORLD, leveltest::FixtureLevel(TOP - 1));
    EnterPlay(TOP);
    ASSERT_TRUE(StepUntil([&] { return State() && State() == Controller()->waitForStarState.get(); }, 60 * 5));
    LevelController* lc = Levels();
    EXPECT_EQ(lc->currentLevel, int64_t(TOP) + 2);
    EXPECT_EQ(CurrentName(), LevelFileName(TOP - 1));
    EXPECT_EQ(NextName(), LevelController::FINISH_NAME);
    // The runner's speed rule reads the counter clamped to the int range.
    EXPECT_GT(Movement()->speed, 1e8f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_PLAY);
}

TEST_F(LevelControllerTest, AMissingFileTheGeneratorWillNotMakeReturnsToTheMainScreenUntouched) {
    // File 0 has no level before it: it ships with every world, and is never made.
    MakePlayer({.progress = 1, .levelCount = 10, .generatedLevel = 10}, Range(1, 5));
    // The raw text of the record is kept, so the comparison at the end catches any rewrite that
    // changes it, even in a field no test looks at.
    const std::string before = DataFile("user.json");
    EnterPlay(1);
    EXPECT_TRUE(Logged("level file Kits/Levels/world_9/json/level_0 does not exist and will not be generated"));
    // This wording belongs to the path that has a file made again, as the damaged-file test shows,
    // so it must not appear when the controller gives up.
    EXPECT_FALSE(Logged("not found!"));
    Step(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_SCREEN);
    EXPECT_EQ(DataFile("user.json"), before);
}

TEST_F(LevelControllerTest, AMissingFileBelowTheMarkIsMadeAgainAndTheMarkStays) {
    // The mark says that files up to 9 were made, but only 0 to 4 are on disk. Label 5 plays file
    // 4 and needs file 5 next, so making starts at 5 and refills 5 to 9 without moving the mark.
    MakePlayer({.progress = 5, .levelCount = 10, .generatedLevel = 9}, Range(0, 5));
    EnterPlay(5);
    ASSERT_TRUE(StepUntil([&] { return State() == Controller()->waitForStarState.get(); }, 60 * 5));
    EXPECT_TRUE(Logged("min level: 5"));
    for (int n = 5; n < 10; ++n) EXPECT_TRUE(LoadLevelFile(WORLD, n)) << n;
    EXPECT_EQ(udc->currentLoadedData.loadedWorldData->generatedLevel, 9);
}

TEST_F(LevelControllerTest, ABadGeneratedFileIsMadeAgainByteForByteAndPlayedPastInTheSameScene) {
    // File 3 of each case is bad in one way; the levels around it are the fixture's.
    const std::string good = LevelFileText(leveltest::FixtureLevel(3));
    std::string noActions = good.substr(0, good.find(",\"listActionJsonData\"")) + "}";
    std::string noAngle = good;
    noAngle.erase(noAngle.find(",\"angle\":0"), 10);
    TileMapJsonData huge = leveltest::FixtureLevel(3);
    huge.listTileJsonData[4].scale = 40000;
    TileMapJsonData slanted = leveltest::FixtureLevel(3);
    slanted.listTileJsonData[4].angle = 45;
    TileMapJsonData slantedMove = leveltest::FixtureLevel(3);
    slantedMove.listActionJsonData[0].angle = 45;
    TileMapJsonData broken = leveltest::FixtureLevel(3);  // a gap where the track must be solid
    broken.listTileJsonData[3].tileType = JUMP_TILE;      // a gap where the track needs a turn
    broken.listTileJsonData[3].blank = true;
    TileMapJsonData renamed = leveltest::FixtureLevel(3);
    renamed.name = "level_30";
    struct Case {
        const char* what;
        std::string text;  ///< empty: a folder stands in the file's place
    };
    const Case cases[] = {
        {"garbage", "\x7f\x45LF garbage"},
        {"truncated", good.substr(0, 300)},
        {"no indicator list", noActions},
        {"a tile without its heading", noAngle},
        {"nested 100,000 deep", std::string(100000, '[') + std::string(100000, ']')},
        {"a tile of scale 40000", LevelFileText(huge)},
        {"a tile at an angle of 45", LevelFileText(slanted)},
        {"a move at an angle of 45", LevelFileText(slantedMove)},
        {"a track the perfect player cannot win", LevelFileText(broken)},
        {"another level's name", LevelFileText(renamed)},
        {"a folder", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::ClearCapture();
        MakePlayer({.progress = 3, .levelCount = 10, .generatedLevel = 9}, Range(0, 10));
        const std::string file = Storage::PathOf(GeneratedLevelPath(WORLD, 3));
        if (c.text.empty()) {
            std::filesystem::remove(file);
            std::filesystem::create_directories(file + "/inside");
        } else {
            Storage::WriteText(GeneratedLevelPath(WORLD, 3), c.text);
        }
        const std::string record = DataFile("user.json");
        EnterPlay(3);
        EXPECT_TRUE(Logged("level file " + file + " is ")) << c.what;
        EXPECT_TRUE(Logged(", made it again"));
        // The bad entry is kept aside as it was.
        if (c.text.empty())
            EXPECT_TRUE(std::filesystem::is_directory(file + ".corrupt-1/inside"));
        else
            EXPECT_EQ(DataFile(GeneratedLevelPath(WORLD, 3) + ".corrupt-1"), c.text);
        // Made again from this seed, world and number, on the heading file 2 ends on, ending where
        // file 4 starts.
        LevelLayoutJob job(Random::SeedValue(), WORLD, 3, leveltest::FixtureLevel(2).listTileJsonData.back().angle);
        job.RequireEndHeading(leveltest::FixtureLevel(4).listTileJsonData.front().angle);
        job.Advance();
        ASSERT_TRUE(job.result());
        Storage::WaitForWrites();
        EXPECT_EQ(DataFile(GeneratedLevelPath(WORLD, 3)), LevelFileText(*job.result()));
        // Played on in the same scene, and past.
        ASSERT_TRUE(StepUntil([&] { return State() && State() == Controller()->waitForStarState.get(); }, 60 * 5));
        EXPECT_EQ(Levels()->nextTilemap->name, "level_3");
        ASSERT_TRUE(WinUntil(5));
        EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_PLAY);
        EXPECT_EQ(CountLogged("load scene MainPlay"), 1u);
        EXPECT_FALSE(Logged("not found!"));
        EXPECT_NE(DataFile("user.json"), record) << "the wins were saved";
        GameObject::Destroy(udc->gameObject());
        Storage::WaitForWrites();  // the files made ahead land before their folder goes
        std::filesystem::remove_all(Storage::PathOf(WorldFolderPath(WORLD)));
        Step(1);
    }
}

TEST_F(LevelControllerTest, AReadThatFailsOnceIsTriedAgainAndOneThatKeepsFailingIsMadeAgain) {
    // The disk refuses to read generated file 3 (EIO), once or every time until the level is in
    // place. Once: the file is read again and played as it is. Every time: it is made again in
    // memory, the unreadable file is set aside, and play goes on in the same scene.
    struct Case {
        const char* what;
        int failures;  ///< reads refused before the disk answers again
        bool remade;
    };
    const Case cases[] = {{"once", 1, false}, {"until the level is in place", 1 << 20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::ClearCapture();
        MakePlayer({.progress = 3, .levelCount = 10, .generatedLevel = 9}, Range(0, 10));
        const std::string text = DataFile(GeneratedLevelPath(WORLD, 3));
        const std::string file = Storage::PathOf(GeneratedLevelPath(WORLD, 3));
        std::atomic<int> refused{0};
        Storage::SetFaults([&](Storage::Step step, const std::string& path) {
            if (step != Storage::Step::ReadOpen || path != file || refused >= c.failures) return 0;
            ++refused;
            return EIO;
        });
        EnterPlay(3);
        ASSERT_TRUE(StepUntil([&] { return State() && State() == Controller()->waitForStarState.get(); }, 60 * 5));
        Storage::SetFaults(nullptr);
        EXPECT_GE(refused, 1);
        EXPECT_EQ(Levels()->nextTilemap->name, "level_3");
        EXPECT_EQ(Logged(", made it again"), c.remade);
        EXPECT_EQ(Storage::Exists(GeneratedLevelPath(WORLD, 3) + ".corrupt-1"), c.remade);
        if (c.remade) {
            EXPECT_EQ(DataFile(GeneratedLevelPath(WORLD, 3) + ".corrupt-1"), text);
        }
        ASSERT_TRUE(WinUntil(5));
        EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_PLAY);
        EXPECT_EQ(CountLogged("load scene MainPlay"), 1u);
        GameObject::Destroy(udc->gameObject());
        Storage::WaitForWrites();
        std::filesystem::remove_all(Storage::PathOf(WorldFolderPath(WORLD)));
        Step(1);
    }
}

TEST_F(LevelControllerTest, ABadFileAheadIsFoundBeforeTheRunnerNeedsItAndMadeAgain) {
    // File 5 cannot be won; the making ahead reads (on the storage's thread) and walks the files
    // ahead of level 3 while it waits, so the level controller takes every level from memory when
    // it is reached.
    MakePlayer({.progress = 3, .levelCount = 10, .generatedLevel = 9}, Range(0, 10));
    TileMapJsonData broken = leveltest::FixtureLevel(5);
    broken.listTileJsonData[3].tileType = JUMP_TILE;  // a gap where the track needs a turn
    broken.listTileJsonData[3].blank = true;
    Storage::WriteText(GeneratedLevelPath(WORLD, 5), LevelFileText(broken));
    EnterPlay(3);
    // The reads go to the storage's thread behind the writes; a test's frames are far quicker
    // than the disk's flushes, so each frame waits for it here.
    ASSERT_TRUE(StepUntil(
        [&] {
            Storage::WaitForWrites();
            return Generator()->ReadyLevel(7);
        },
        60 * 10));
    EXPECT_EQ(Generator()->checkedAheadCount, 5);
    EXPECT_TRUE(Logged("level_5.json is not winnable"));
    EXPECT_EQ(Generator()->remadeCount, 1);
    EXPECT_TRUE(Storage::Exists(GeneratedLevelPath(WORLD, 5) + ".corrupt-1"));
    for (int n = 3; n <= 7; ++n) EXPECT_NE(Generator()->ReadyLevel(n), nullptr) << n;
    ASSERT_TRUE(WinUntil(7));
    EXPECT_EQ(CountLogged("load scene MainPlay"), 1u);
}

// Unlike a damaged generated file, a shipped one is not made again: the controller names the file
// and the reason, and goes back with the record unchanged.
TEST_F(LevelControllerTest, AShippedFileThatIsNotALevelReturnsToTheMainScreenNamingIt) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    TileMapJsonData noTiles("level_0", {}, {});
    TileMapJsonData unknownKind = leveltest::FixtureLevel(0);
    unknownKind.listTileJsonData[3].tileType = "LavaTile";
    TileMapJsonData unnamed = leveltest::FixtureLevel(0);
    unnamed.name = "level_zero";
    // The first two texts fail while being read. The other three are well-formed levels that fail
    // the checks on their content, so each has its own reason in the log.
    const Case cases[] = {
        {"not JSON", "{\"name\":\"level_0\",", "is not a level"},
        {"a wrong type", "{\"name\":7}", "is not a level"},
        {"no tiles", LevelFileText(noTiles), "its tile list is empty"},
        {"an unknown tile kind", LevelFileText(unknownKind), "LavaTile"},
        {"a name without a number", LevelFileText(unnamed), "does not end in a number"},
    };
    // Taken once before the loop and put back after each case, because ResourcesWith links to
    // whatever root is set. Otherwise the second case would link into the first one's folder.
    const std::string realResources = Resources::Root();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::ClearCapture();
        Resources::SetRoot(ResourcesWith(MakeTempDir("resources"), WorldFolderPath(WORLD) + "level_0.json", c.text));
        MakePlayer({.progress = 1}, Range(1, 3));
        const std::string before = DataFile("user.json");
        EnterPlay(1);
        EXPECT_TRUE(Logged("level file Kits/Levels/world_9/json/level_0 is not a level"));
        EXPECT_TRUE(Logged(c.reason));
        Step(1);
        EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_SCREEN);
        EXPECT_EQ(DataFile("user.json"), before);
        GameObject::Destroy(udc->gameObject());
        Step(1);
        Resources::SetRoot(realResources);
    }
}

TEST_F(LevelControllerTest, AMissedTurnOntoTheNextLevelsTrackLosesTheRunAndTheTakenTurnWins) {
    // Level 0 runs east and turns north at (40, 0); level 1, attached at its end (40, 48), runs
    // back south in the column next to it, so that its track passes the cell east of the turn.
    TileMapJsonData current = Track(0, "level_0").Straight(9).Turn(90).Straight(9).Level();
    TileMapJsonData next = Track(90, "level_1").Straight(1).Turn(0).Turn(270).Straight(14).Level();
    // Guards the geometry the test rests on. Attached at (40, 48), this tile lies at (44, -4), so
    // the column at x = 44 covers (44, 0), the cell a runner enters by missing the turn at (40,
    // 0).
    ASSERT_EQ(next.listTileJsonData.back().position, Vec3Int(4, -52, 0));
    struct Case {
        int missMove;
        bool won;
    } cases[] = {{1, false}, {0, true}};
    for (Case c : cases) {
        SCOPED_TRACE(c.won ? "turn taken" : "turn missed");
        Log::ClearCapture();
        MakePlayer({.progress = 1, .levelCount = 10, .generatedLevel = 10}, Range(2, 10));
        SaveLevelFile(WORLD, current);
        SaveLevelFile(WORLD, next);
        EnterPlay(1);
        // Replaces the player for each case: 1 makes it miss its first move, the turn north, and 0
        // makes it miss none.
        player = Autoplay(c.missMove);
        PlayUntil([&] { return State() == Controller()->endGameState.get() || udc->currentLoadedData.loadedLevel > 1; },
                  60 * 20);
        if (c.won) {
            EXPECT_EQ(udc->currentLoadedData.loadedLevel, 2);
            EXPECT_FALSE(Logged("gameover"));
        } else {
            EXPECT_EQ(State(), Controller()->endGameState.get());
            EXPECT_EQ(udc->currentLoadedData.loadedLevel, 1);
            EXPECT_EQ(udc->currentLoadedData.loadedWorldData->progress, 1);
            // Lost just past the turn, where the next level's track lies beside the current one.
            Vec3 p = Controller()->playerManager->character->Position();
            EXPECT_NEAR(p.y, 0, 0.5);
            // The run ends before the middle of the neighbouring cell at x = 44, so the next
            // level's tile there did not carry the runner on.
            EXPECT_LT(p.x, 44);
        }
        GameObject::Destroy(udc->gameObject());
        Step(1);
    }
}

TEST_F(LevelControllerTest, APerfectPlayerWinsThirtyGeneratedLevelsInARow) {
    // Files 3 on are made on the device, ten at each start of the scene; reaching a file not yet
    // made starts the scene again, and the run goes on from the level reached.
    Log::SetCapture(false);  // the generator logs every tile it lays
    MakePlayer({.progress = 3, .levelCount = 40, .generatedLevel = 3}, Range(0, 3));
    EnterPlay(3);
    int lost = 0;
    ASSERT_TRUE(PlayUntil(
        [&] {
            MainGameController* gc = Controller();
            if (gc && gc->gameStateMachine && gc->gameStateMachine->currentState == gc->endGameState.get()) ++lost;
            return lost > 0 || udc->currentLoadedData.loadedLevel >= 33;
        },
        60 * 60 * 25))
        << "stopped at level " << udc->currentLoadedData.loadedLevel;
    EXPECT_EQ(lost, 0) << "lost at level " << udc->currentLoadedData.loadedLevel;
    Storage::WaitForWrites();  // the mark moves once the files made have landed
    EXPECT_GE(udc->currentLoadedData.loadedWorldData->generatedLevel, 32);
}
