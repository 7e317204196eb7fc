// Level files: exact JSON layout, reading back, numbering, and the shipped-first lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "levels/LevelFileData.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"
#include "tests/support/EngineTest.h"

namespace {
// A small track heading up: start tile, a take-off at y 8, then a blank gap tile at y 12. The
// first indicator matches the take-off; the second matches no tile and gives the text a negative
// coordinate and a turn.
TileMapJsonData SmallLevel(const std::string& name = "level_0") {
    return TileMapJsonData(name,
                           {TileJsonData(START_TILE, {0, 0, 0}, 16, 90, false, false),
                            TileJsonData(BASE_TILE, {0, 8, 0}, 4, 90, false, true),
                            TileJsonData(JUMP_TILE, {0, 12, 0}, 4, 90, true, false)},
                           {ActionJsonData(90, true, Vec2(0, 8)), ActionJsonData(0, false, Vec2(-4, 16))});
}

// Tile positions are integers and print as 8, while indicator positions are floats and print as
// 8.0. The spelling "cirle_big_2" is part of the file format, so correcting it would change the
// type name stored in level files.
TEST(LevelFileJson, SmallLevelHasExactText) {
    EXPECT_EQ(LevelFileText(SmallLevel()),
              R"({"name":"level_0","listTileJsonData":[)"
              R"({"tileType":"cirle_big_2","position":{"x":0,"y":0,"z":0},"scale":16,"angle":90,"blank":false,"jump":false},)"
              R"({"tileType":"BaseTile","position":{"x":0,"y":8,"z":0},"scale":4,"angle":90,"blank":false,"jump":true},)"
              R"({"tileType":"JumpTile","position":{"x":0,"y":12,"z":0},"scale":4,"angle":90,"blank":true,"jump":false}],)"
              R"("listActionJsonData":[{"angle":90,"jump":true,"position":{"x":0.0,"y":8.0}},)"
              R"({"angle":0,"jump":false,"position":{"x":-4.0,"y":16.0}}]})");
}

TEST(LevelFileJson, RoundTripAndWholeNumbersReadBack) {
    TileMapJsonData level = SmallLevel();
    EXPECT_EQ(ParseLevelFile(LevelFileText(level), "test"), level);
    // Positions written with or without a zero fraction read back as the same whole numbers.
    TileMapJsonData a = ParseLevelFile(
        R"({"name":"level_3","listTileJsonData":[],"listActionJsonData":[{"angle":0,"jump":false,"position":{"x":8,"y":-12.0}}]})",
        "test");
    // An assertion rather than an expectation, since the next line indexes the list and must not
    // run on an empty one.
    ASSERT_EQ(a.listActionJsonData.size(), 1u);
    EXPECT_EQ(a.listActionJsonData[0].position, Vec2(8, -12));
    // No indicators: an empty list.
    TileMapJsonData none = ParseLevelFile(R"({"name":"level_1","listTileJsonData":[],"listActionJsonData":[]})", "t");
    EXPECT_TRUE(none.listActionJsonData.empty());
}

TEST(LevelFileJson, BadDocumentsAreErrorsNamingTheFile) {
    // Three cases hold a value of the wrong type, one text is cut off before its closing brace,
    // and one has an array where the level object belongs.
    const char* cases[] = {
        R"({"name":"level_1","listTileJsonData":[{"scale":"4"}]})",
        R"({"name":"level_1","listActionJsonData":[{"position":{"x":"8"}}]})",
        R"({"name":7})",
        R"({"name":"level_1")",
        R"([])",
    };
    for (const char* text : cases) {
        try {
            ParseLevelFile(text, "Kits/Levels/world_1/json/level_1");
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& e) {
            // The path passed to the parser serves as a label for errors; the message must contain
            // its world and level part, so that a bad file can be found.
            EXPECT_NE(std::string(e.what()).find("world_1/json/level_1"), std::string::npos) << e.what();
        }
    }
}

// Labels count from 1 and files from 0: label 13 is file 12, named level_12, and LevelLabelNumber
// turns that name back into 13. A name without a number yields no label. Note that the shipped
// path carries no extension while the generated one ends in .json.
TEST(LevelFileNames, NumberingAndPaths) {
    EXPECT_EQ(LevelFileNumber(1), 0);
    EXPECT_EQ(LevelFileNumber(13), 12);
    EXPECT_EQ(LevelFileName(12), "level_12");
    EXPECT_EQ(WorldFolderPath(3), "Kits/Levels/world_3/json/");
    EXPECT_EQ(ShippedLevelPath(3, 12), "Kits/Levels/world_3/json/level_12");
    EXPECT_EQ(GeneratedLevelPath(3, 12), "Kits/Levels/world_3/json/level_12.json");
    struct Case { const char* name; std::optional<int> label; };
    const Case cases[] = {{"level_0", 1}, {"level_12", 13}, {"level_199", 200},
                          {"level_", std::nullopt}, {"level", std::nullopt}, {"level_x", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(LevelLabelNumber(c.name), c.label) << c.name;
}

// Gives each test an empty folder for shipped levels beside the data directory that takes
// generated ones, so a lookup finds only what the test itself put there.
class LevelLookupTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resDir = MakeTempDir("levelres");
        Resources::SetRoot(resDir);
    }
    void TearDown() override {
        // The resource root is static and outlives the test, so it is pointed back at the real
        // folder before the temporary one is deleted; otherwise later tests in the process would
        // look in a missing directory.
        Resources::SetRoot(SWITCHBACK_RESOURCES_DIR);
        std::filesystem::remove_all(resDir);
        EngineTest::TearDown();
    }
    // The file is named after level.name, so that name must have the level_N form for a lookup by
    // number to find it. The temporary stream closes at the end of its statement, so the file is
    // complete on return.
    void Ship(int world, const TileMapJsonData& level) {
        std::filesystem::create_directories(resDir + "/" + WorldFolderPath(world));
        std::ofstream(resDir + "/" + WorldFolderPath(world) + level.name + ".json") << LevelFileText(level);
    }
    std::string resDir;
};

TEST_F(LevelLookupTest, ShippedFileHidesAGeneratedOneOfTheSameNumber) {
    TileMapJsonData shipped = SmallLevel("level_12");
    TileMapJsonData generated = SmallLevel("level_12");
    // Without a difference between the two levels, the comparison below could not tell which file
    // was read.
    generated.listActionJsonData.clear();
    Ship(1, shipped);
    SaveLevelFile(1, generated);
    // Confirms that the generated file really is on disk, so the shipped one is chosen over it and
    // not merely the only one there.
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/Kits/Levels/world_1/json/level_12.json"));
    EXPECT_EQ(LoadLevelFile(1, 12).value(), shipped);
    // Only generated: read from the data directory. Neither: nothing.
    TileMapJsonData only = SmallLevel("level_13");
    SaveLevelFile(1, only);
    EXPECT_EQ(LoadLevelFile(1, 13).value(), only);
    EXPECT_TRUE(LevelFileExists(1, 12));
    EXPECT_TRUE(LevelFileExists(1, 13));
    EXPECT_FALSE(LevelFileExists(1, 14));
    EXPECT_FALSE(LoadLevelFile(1, 14).has_value());
    // World 1 has a level 12 in both places, but the lookup stays within the requested world.
    EXPECT_FALSE(LoadLevelFile(2, 12).has_value());
}

TEST_F(LevelLookupTest, SavingReplacesAnEarlierFile) {
    SaveLevelFile(4, SmallLevel("level_5"));
    TileMapJsonData second = SmallLevel("level_5");
    // The second version is one tile shorter, so any tail left over from the first would show up
    // in the raw text comparison below.
    second.listTileJsonData.pop_back();
    SaveLevelFile(4, second);
    EXPECT_EQ(LoadLevelFile(4, 5).value(), second);
    EXPECT_EQ(Storage::ReadText(GeneratedLevelPath(4, 5)).value(), LevelFileText(second));
}
}  // namespace
