// The level generator: the runs of a play scene start (which files, in which order, with which
// percentages, when nothing is made), the shape of every written track, the runs that end early
// (four blocked headings, a failed write, an unreadable predecessor), and hundreds of layouts that
// the walk and the perfect player both win.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "levels/LevelGeneratorReborn.h"
#include "levels/LevelLayout.h"
#include "levels/LevelWalk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Tilemap.h"
#include "play/LoadingTooltip.h"
#include "play/MainGameController.h"
#include "play/PanelRunningGame.h"
#include "play/UIManager.h"
#include "scenes/LevelTemplates.h"
#include "scenes/Scenes.h"
#include "tests/levels/LevelsFixture.h"

using leveltest::Track;
using leveltest::WORLD;

namespace {
/// Every rule of a laid-out track; returns the first one broken ("" when none is).
std::string ShapeFault(const TileMapJsonData& level, int fileNumber, int baseTileLimit = 100) {
    const auto& t = level.listTileJsonData;
    if (level.name != LevelFileName(fileNumber)) return "name " + level.name;
    if (t.size() < 2) return "too short";
    const int h = t[0].angle;
    if (t[0] != TileJsonData(START_TILE, {0, 0, 0}, 16, h, false, false)) return "start tile";
    if (t[1] != TileJsonData(BASE_TILE, Track::StepOf(h) * 2, 4, h, false, false)) return "second tile";
    int counted = 0;
    std::vector<ActionJsonData> moves;
    for (size_t k = 0; k < t.size(); ++k) {
        const TileJsonData& tile = t[k];
        if (tile.tileType != JUMP_TILE) ++counted;
        if (tile.angle % 90 != 0 || tile.angle < 0 || tile.angle >= 360) return Format("tile {0} angle", k);
        if (k >= 2 && tile.position != t[k - 1].position + Track::StepOf(tile.angle))
            return Format("tile {0} not one step on", k);
        if (k >= 1 && tile.scale != 4) return Format("tile {0} scale", k);
        if (tile.blank != (tile.tileType == JUMP_TILE)) return Format("tile {0} blank", k);
        if (k >= 1 && tile.tileType == START_TILE) return Format("tile {0} is a start tile", k);
        if (tile.jump) {
            if (tile.tileType != BASE_TILE || k + 2 >= t.size()) return Format("take-off {0}", k);
            if (t[k + 1].tileType != JUMP_TILE || t[k + 1].jump || t[k + 1].angle != tile.angle)
                return Format("gap after {0}", k);
            if (t[k + 2].tileType != BASE_TILE || t[k + 2].angle != tile.angle) return Format("landing after {0}", k);
            if (counted <= 5 || counted > baseTileLimit + fileNumber - 5)
                return Format("jump at counted tile {0}", counted);
            moves.emplace_back(tile.angle, true, Vec2(float(tile.position.x), float(tile.position.y)));
        }
        if (k + 1 < t.size() && k >= 1 && t[k + 1].angle != tile.angle) {
            if (counted < 5 || counted >= baseTileLimit + fileNumber - 5)
                return Format("turn at counted tile {0}", counted);
            moves.emplace_back(t[k + 1].angle, false, Vec2(float(tile.position.x), float(tile.position.y)));
        }
    }
    if (counted != baseTileLimit + fileNumber) return Format("{0} counted tiles", counted);
    if (moves != level.listActionJsonData) return "indicators do not match the track";
    return "";
}

/// The generator alone in a scene: its layouts need nothing of the scene.
class LayoutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
        Step(1);
        generator = GameObject::Create("Generator")->AddComponent<LevelGeneratorReborn>();
        Log::SetCapture(false);  // every tile laid is logged
    }
    LevelGeneratorReborn* generator = nullptr;
};
}  // namespace

TEST_F(LayoutTest, HundredsOfLayoutsFollowTheTrackRulesAndAreAllWinnable) {
    Random::Seed(99);
    int made = 0, blocked = 0;
    int heading = 0;
    for (int n = 0; n < 400; ++n) {
        const int file = n % 200;
        std::optional<TileMapJsonData> level = generator->LayOutLevel(file, heading);
        if (!level) {
            ++blocked;
            continue;
        }
        ++made;
        ASSERT_EQ(ShapeFault(*level, file), "") << "file " << file;
        LevelWalkResult walk = WalkLevel(*level);
        ASSERT_TRUE(walk) << walk.reason;
        heading = level->listTileJsonData.back().angle;
    }
    // Layouts that fail the walk are made again; the share is reported by the generator.
    std::printf("layouts: %d made, %d ended on four blocked headings, %d laid out again\n", made, blocked,
                generator->relaidCount);
    EXPECT_EQ(generator->laidCount, made);
    EXPECT_GT(generator->relaidCount, 0) << "some layouts run over themselves and are made again";
    EXPECT_LT(generator->relaidCount, made);
    EXPECT_LT(blocked, 400 / 5);
}

TEST_F(LayoutTest, ATurnNeverLaysATileOnTheTrackAndFourBlockedHeadingsLayTheLevelOutAgain) {
    // Without any scene, collider or ray: the turn's test is against the tiles laid so far.
    int blocked = 0, made = 0;
    for (int n = 0; n < 200 && (blocked == 0 || made < 50); ++n) {
        LevelLayoutJob job(77, 2, n % 200, (n % 4) * 90);
        job.Advance();
        blocked += job.blocked();
        ASSERT_TRUE(job.result()) << n;
        ++made;
        const auto& tiles = job.result()->listTileJsonData;
        // Each turn's new tile lands on no earlier tile.
        for (size_t k = 2; k < tiles.size(); ++k) {
            if (tiles[k].angle == tiles[k - 1].angle) continue;
            for (size_t e = 0; e < k; ++e) ASSERT_NE(tiles[e].position, tiles[k].position) << n << " tile " << k;
        }
    }
    EXPECT_GT(blocked, 0) << "some layouts meet four blocked headings and are laid out again";
}

TEST(LayoutJobTest, ALayoutSpreadOverStepsIsTheLayoutMadeAtOnce) {
    Log::SetCapture(false);
    for (int n : {3, 120, 199}) {
        LevelLayoutJob sliced(9, 4, n, 180);
        int steps = 0;
        while (!sliced.Advance(1)) ++steps;
        EXPECT_GT(steps, 2) << n;
        EXPECT_EQ(sliced.result(), LayOutLevel(9, 4, n, 180)) << n;
    }
}

TEST(LayoutJobTest, ALayoutMadeToEndOnAHeadingEndsThere) {
    Log::SetCapture(false);
    for (int end : {0, 90, 180, 270}) {
        LevelLayoutJob job(31, 1, 40, 90);
        job.RequireEndHeading(end);
        job.Advance();
        ASSERT_TRUE(job.result()) << end;
        EXPECT_EQ(job.result()->listTileJsonData.back().angle, end);
        EXPECT_TRUE(WalkLevel(*job.result())) << end;
    }
    // A layout that ends there anyway is the file of that seed.
    std::optional<TileMapJsonData> free = LayOutLevel(31, 1, 40, 90);
    ASSERT_TRUE(free);
    LevelLayoutJob job(31, 1, 40, 90);
    job.RequireEndHeading(free->listTileJsonData.back().angle);
    job.Advance();
    EXPECT_EQ(job.result(), free);
}

TEST_F(LayoutTest, ALevelStartsOnTheHeadingItIsGivenWithItsSecondTileEightCellsOn) {
    for (int h : {0, 90, 180, 270}) {
        std::optional<TileMapJsonData> level = generator->LayOutLevel(10, h);
        ASSERT_TRUE(level);
        EXPECT_EQ(level->listTileJsonData[0].angle, h);
        EXPECT_EQ(level->listTileJsonData[1].position, Track::StepOf(h) * 2);
        EXPECT_EQ(ShapeFault(*level, 10), "");
    }
}

// --- runs at the start of the play scene ---

namespace {
class GeneratorRunTest : public LevelsSceneTest {
protected:
    void TearDown() override {
        Storage::SetHandOverObserver(nullptr);
        LevelsSceneTest::TearDown();
    }
    /// Records each level file as it is handed to the storage writer, with the loading tooltip's
    /// text at that moment.
    void RecordWrites() {
        Storage::SetHandOverObserver([this](const std::string& path) {
            if (path.find("/level_") != std::string::npos) {
                std::string name = std::filesystem::path(path).filename().string();
                writes.push_back(name + " at " + TooltipText());
            }
        });
    }
    std::string TooltipText() const {
        MainGameController* gc = Controller();
        LoadingTooltip* tip = gc ? gc->uIManager->panelRunningGame->tooltipLoading.Get() : nullptr;
        return tip && tip->MessageText() ? tip->MessageText()->text : "";
    }
    bool TooltipShown() const {
        MainGameController* gc = Controller();
        LoadingTooltip* tip = gc ? gc->uIManager->panelRunningGame->tooltipLoading.Get() : nullptr;
        return tip && tip->gameObject()->activeSelf();
    }
    /// The mark moves once a file's write has landed and its outcome has come back.
    int Mark() const {
        Storage::WaitForWrites();
        return udc->currentLoadedData.loadedWorldData->generatedLevel;
    }
    int SavedMark() const {
        Storage::WaitForWrites();
        std::optional<UserData> saved = SaveLoadController::LocalLoadJson();
        return saved ? saved->worldData.front()->generatedLevel : -1;
    }
    std::vector<std::string> writes;
};
}  // namespace

TEST_F(GeneratorRunTest, TenFilesFromTheFirstMissingOneTheSceneNeedsWithTheirPercentages) {
    // A player who has outrun the making: the scene needs file 20, which does not exist.
    MakePlayer({.progress = 21, .levelCount = 100, .generatedLevel = 19}, Range(0, 20));
    RecordWrites();
    EnterPlay(21);
    Step(1);
    EXPECT_TRUE(Logged("min level: 20"));
    EXPECT_TRUE(TooltipShown());
    EXPECT_TRUE(writes.empty()) << "the run waits one second first";
    StepSeconds(1.0);
    std::vector<std::string> expected;
    for (int n = 20; n < 30; ++n)
        expected.push_back(
            Format("level_{0}.json at {1}", n, n == 20 ? std::string("") : Format("{0}%", (n - 20) * 10)));
    // The first file is written before any percentage; the tooltip's text starts as the scene set it.
    ASSERT_EQ(writes.size(), 10u);
    for (size_t i = 1; i < writes.size(); ++i) EXPECT_EQ(writes[i], expected[i]);
    EXPECT_EQ(writes[0].rfind("level_20.json at ", 0), 0u);
    EXPECT_EQ(Mark(), 29);
    EXPECT_EQ(SavedMark(), 29);
    for (int n = 20; n < 30; ++n) {
        std::optional<TileMapJsonData> level = LoadLevelFile(WORLD, n);
        ASSERT_TRUE(level);
        EXPECT_EQ(ShapeFault(*level, n), "") << n;
        EXPECT_TRUE(WalkLevel(*level)) << n;
        // Each level starts on the heading its predecessor ends on.
        EXPECT_EQ(level->listTileJsonData.front().angle, LoadLevelFile(WORLD, n - 1)->listTileJsonData.back().angle);
    }
    EXPECT_EQ(State(), Controller()->waitForStarState.get());
    Step(40);
    EXPECT_FALSE(TooltipShown()) << "hidden once the run is over";
    EXPECT_EQ(Levels()->currentLevel, 23);
    EXPECT_EQ(writes.size(), 10u) << "the files ahead of level 21 exist: nothing more is made";
}

TEST_F(GeneratorRunTest, AtTheWorldsEndOnlyFilesBelowItsLevelCountAndNothingIsMadeAgain) {
    MakePlayer({.progress = 98, .levelCount = 100, .generatedLevel = 96}, Range(0, 97));
    RecordWrites();
    EnterPlay(98);
    StepSeconds(1.1);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[1], "level_98.json at 80%");
    EXPECT_EQ(writes[2], "level_99.json at 90%");
    EXPECT_EQ(Mark(), 99);
    EXPECT_FALSE(Storage::Exists(GeneratedLevelPath(WORLD, 100)));

    // Every file up to the last one exists: the next starts of the scene make nothing, and the
    // last level stays as it is.
    const std::string last = DataFile(GeneratedLevelPath(WORLD, 99));
    writes.clear();
    for (int level : {98, 100}) {
        udc->currentLoadedData.loadedLevel = level;
        SceneManager::LoadScene(scenes::MAIN_PLAY);
        StepSeconds(1.5);
        EXPECT_EQ(State(), Controller()->waitForStarState.get()) << level;
    }
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(DataFile(GeneratedLevelPath(WORLD, 99)), last);
    EXPECT_EQ(Mark(), 99);
}

TEST_F(GeneratorRunTest, NothingIsMadeWhenTheFilesAheadExist) {
    struct Case {
        int progress, mark;
    } cases[] = {{1, 2}, {5, 55}};
    for (Case c : cases) {
        SCOPED_TRACE(Format("progress {0}, mark {1}", c.progress, c.mark));
        MakePlayer({.progress = c.progress, .levelCount = 100, .generatedLevel = c.mark}, Range(0, 11));
        RecordWrites();
        writes.clear();
        EnterPlay(c.progress);
        // With nothing to make the start-up chain has reached the waiting state already.
        Step(1);
        EXPECT_EQ(State(), Controller()->waitForStarState.get());
        EXPECT_FALSE(TooltipShown());
        StepSeconds(1.5);
        EXPECT_TRUE(writes.empty());
        EXPECT_EQ(Mark(), c.mark);
        GameObject::Destroy(udc->gameObject());
        Step(1);
    }
}

TEST_F(GeneratorRunTest, AFileTheSceneDoesNotHoldReloadsTheSceneWhichMakesIt) {
    // A load reaches file 8, which neither exists nor lies ahead of the level played: the level
    // controller starts the scene again, and its run makes the file, as the game always has.
    MakePlayer({.progress = 3, .levelCount = 100, .generatedLevel = 3}, Range(0, 3));
    EnterPlay(3);
    const int last = 19;  // the run made 3 .. 12, and the files ahead reach 7
    ASSERT_TRUE(StepUntil([&] { return Storage::Exists(GeneratedLevelPath(WORLD, 12)); }, 60 * 20));
    Storage::WaitForWrites();
    EXPECT_FALSE(Storage::Exists(GeneratedLevelPath(WORLD, last + 1)));
    const uint32_t serial = SceneManager::ActiveScene()->serial();
    udc->currentLoadedData.loadedLevel = last + 2;
    Levels()->OnLoadLevelNew(last, 1, nullptr);
    EXPECT_TRUE(Logged(Format("file: Kits/Levels/world_9/json/level_{0} not found!", last + 1)));
    Step(1);
    EXPECT_NE(SceneManager::ActiveScene()->serial(), serial);
    EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_PLAY);
    StepSeconds(1.2);
    Storage::WaitForWrites();
    EXPECT_EQ(State(), Controller()->waitForStarState.get());
    // The file of this seed, continuing the one before it.
    const int heading = LoadLevelFile(WORLD, last)->listTileJsonData.back().angle;
    std::optional<TileMapJsonData> expected = LayOutLevel(Random::SeedValue(), WORLD, last + 1, heading);
    ASSERT_TRUE(expected);
    EXPECT_EQ(DataFile(GeneratedLevelPath(WORLD, last + 1)), LevelFileText(*expected));
}

TEST_F(GeneratorRunTest, FilesMadeAheadAreTheFilesTheSceneStartMakes) {
    // Files 3 .. 7 made ahead while level 3 waits, against the same files made by a scene-start run.
    MakePlayer({.progress = 3, .levelCount = 100, .generatedLevel = 3}, Range(0, 4));
    Random::Seed(515);
    EnterPlay(3);
    const int last = 2 + LevelGeneratorReborn::AHEAD;
    ASSERT_TRUE(StepUntil([&] { return Storage::Exists(GeneratedLevelPath(WORLD, last)); }, 60 * 20));
    Storage::WaitForWrites();
    std::vector<std::string> ahead;
    for (int n = 4; n <= last; ++n) ahead.push_back(DataFile(GeneratedLevelPath(WORLD, n)));
    EXPECT_GT(Generator()->madeAheadCount, 0);
    GameObject::Destroy(udc->gameObject());
    Step(1);
    std::filesystem::remove_all(Storage::PathOf(WorldFolderPath(WORLD)));

    MakePlayer({.progress = last + 2, .levelCount = 100, .generatedLevel = 3}, Range(0, 4));
    Random::Seed(515);
    EnterPlay(last + 2);
    StepSeconds(1.1);
    Storage::WaitForWrites();
    EXPECT_TRUE(Logged("min level: 4"));
    for (int n = 4; n <= last; ++n) EXPECT_EQ(DataFile(GeneratedLevelPath(WORLD, n)), ahead[size_t(n - 4)]) << n;
}

TEST_F(GeneratorRunTest, AFailedWriteKeepsTheLevelInMemoryAndPlayGoesOn) {
    MakePlayer({.progress = 3, .levelCount = 100, .generatedLevel = 3}, Range(0, 3));
    std::string before = DataFile("user.json");
    bool refuse = true;
    Storage::SetFaultInjector([&](Storage::Step step, const std::string& path) {
        return refuse && step == Storage::Step::Write && path.find("level_") != std::string::npos;
    });
    EnterPlay(3);
    StepSeconds(1.1);
    Storage::WaitForWrites();  // the failures come back
    EXPECT_TRUE(Logged("level file " + Storage::PathOf(GeneratedLevelPath(WORLD, 3)) + " could not be written"));
    EXPECT_EQ(Mark(), 3);
    ASSERT_NE(Generator()->LevelInMemory(3), nullptr);
    // The scene plays file 3 from memory; the record does not claim it.
    EXPECT_TRUE(Logged("loaded level level_3"));
    EXPECT_EQ(State(), Controller()->waitForStarState.get());
    EXPECT_EQ(DataFile("user.json"), before);
    EXPECT_FALSE(Storage::Exists(GeneratedLevelPath(WORLD, 3)));

    // The storage takes files again: the kept level is written, with the same text, and the mark.
    const std::string kept = LevelFileText(*Generator()->LevelInMemory(3));
    refuse = false;
    const int last = 2 + LevelGeneratorReborn::AHEAD;  // the files ahead were made in memory too
    // How many files ahead were made in memory depends on the frames' slices, so the last one may be
    // made fresh and land before the kept ones are tried again: wait for both. Each frame waits for
    // the disk here (the frames of a test are far quicker than its flushes).
    ASSERT_TRUE(StepUntil(
        [&] {
            Storage::WaitForWrites();
            return Storage::Exists(GeneratedLevelPath(WORLD, last)) && Storage::Exists(GeneratedLevelPath(WORLD, 3));
        },
        60 * 20));
    EXPECT_EQ(DataFile(GeneratedLevelPath(WORLD, 3)), kept);
    EXPECT_EQ(Generator()->LevelInMemory(3), nullptr);
    EXPECT_EQ(SavedMark(), last);
    Storage::SetFaultInjector(nullptr);
}

TEST_F(GeneratorRunTest, ADamagedGeneratedFileAheadIsSetAsideAndMadeAgain) {
    MakePlayer({.progress = 3, .levelCount = 100, .generatedLevel = 5}, Range(0, 4));
    Storage::WriteText(GeneratedLevelPath(WORLD, 4), "{\"name\":\"level_4\",\"listTileJsonData\":[");
    EnterPlay(3);
    const int last = 2 + LevelGeneratorReborn::AHEAD;
    ASSERT_TRUE(StepUntil([&] { return Storage::Exists(GeneratedLevelPath(WORLD, last)); }, 60 * 20));
    EXPECT_TRUE(Logged("level_4.json is damaged"));
    EXPECT_TRUE(Storage::Exists(GeneratedLevelPath(WORLD, 4) + ".corrupt-1"));
    EXPECT_EQ(State(), Controller()->waitForStarState.get());
    // Made again from file 3, and the files after it from it, up to five ahead of the level played.
    for (int n = 4; n <= last; ++n) {
        std::optional<TileMapJsonData> level = LoadLevelFile(WORLD, n);
        ASSERT_TRUE(level) << n;
        EXPECT_EQ(ShapeFault(*level, n), "") << n;
        EXPECT_EQ(level->listTileJsonData.front().angle, LoadLevelFile(WORLD, n - 1)->listTileJsonData.back().angle)
            << n;
    }
    StepSeconds(0.5);
    EXPECT_FALSE(Storage::Exists(GeneratedLevelPath(WORLD, last + 1)));
    EXPECT_EQ(Mark(), last);
}

// Files made ahead go to the storage writer: each record handed over names only files that have
// landed on disk (the level file first, then the record, on the one writer), and a file on its way
// reads as the level it will hold.
TEST_F(GeneratorRunTest, TheRecordNamesALevelFileOnlyOnceItHasLanded) {
    MakePlayer({.progress = 3, .levelCount = 100, .generatedLevel = 5}, Range(0, 6));
    std::vector<std::string> handed;
    int pendingReads = 0;
    Storage::SetHandOverObserver([&](const std::string& path) {
        const std::string name = std::filesystem::path(path).filename().string();
        if (name == "user.json") {
            const int mark = udc->currentLoadedData.loadedWorldData->generatedLevel;
            const bool landed = std::filesystem::exists(dataDir + "/" + GeneratedLevelPath(WORLD, mark));
            handed.push_back(Format("user.json names {0}{1}", mark, landed ? "" : " (not on disk)"));
        } else {
            handed.push_back(name);
        }
    });
    EnterPlay(3);
    const int last = 2 + LevelGeneratorReborn::AHEAD;
    ASSERT_TRUE(StepUntil(
        [&] {
            for (int n = 6; n <= last; ++n)
                if (Storage::Exists(GeneratedLevelPath(WORLD, n)) && Storage::PendingWrites() > 0) {
                    // Read while on its way (or landed, its outcome not back yet): the whole level.
                    std::optional<TileMapJsonData> level = LoadLevelFile(WORLD, n);
                    pendingReads += level && !LevelFault(*level);
                }
            return Storage::Exists(GeneratedLevelPath(WORLD, last));
        },
        60 * 20));
    Storage::WaitForWrites();
    EXPECT_EQ(SavedMark(), last);
    std::vector<std::string> expected;
    for (int n = 6; n <= last; ++n) expected.push_back(Format("level_{0}.json", n));
    std::vector<std::string> levels, records;
    for (const std::string& h : handed) (h.rfind("level_", 0) == 0 ? levels : records).push_back(h);
    EXPECT_EQ(levels, expected);
    ASSERT_FALSE(records.empty());
    for (const std::string& r : records) EXPECT_EQ(r.find("not on disk"), std::string::npos) << r;
    EXPECT_EQ(records.back(), Format("user.json names {0}", last));
    RecordProperty("pendingReads", pendingReads);
}
