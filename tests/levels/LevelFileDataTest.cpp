// Level files: exact JSON layout, reading back, numbering, and the shipped-first lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "levels/LevelFileData.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"
#include "tests/support/EngineTest.h"

namespace {
// A valid level that the tests below copy and then alter. Its order matters: the range cases
// address the start tile, the BaseTile and the JumpTile as tiles 0, 1 and 2 and the indicators as
// 0 and 1, and their expected messages quote the cells and scales given here. A change to a value
// here has to be carried into those messages and into the exact text test.
TileMapJsonData SmallLevel(const std::string& name = "level_0") {
    // The last two flags of a tile are blank, then jump, as the exact text below shows: the
    // BaseTile's false, true is written as "blank":false,"jump":true. An indicator takes its
    // angle, its jump flag and then its position.
    return TileMapJsonData(name,
                           {TileJsonData(START_TILE, {0, 0, 0}, 16, 90, false, false),
                            TileJsonData(BASE_TILE, {0, 8, 0}, 4, 90, false, true),
                            TileJsonData(JUMP_TILE, {0, 12, 0}, 4, 90, true, false)},
                           {ActionJsonData(90, true, Vec2(0, 8)), ActionJsonData(0, false, Vec2(-4, 16))});
}

// Pins key order, the absence of white space and the two number styles. Tile positions are
// integers and print as 8, while indicator positions are floats and keep a fraction, as in 8.0 and
// -4.0.
TEST(LevelFileJson, SmallLevelHasExactText) {
    // The adjacent raw strings join into one literal with nothing between them, so a space or line
    // break added inside the quotes would become part of the expected text.
    EXPECT_EQ(
        LevelFileText(SmallLevel()),
        R"({"name":"level_0","listTileJsonData":[)"
        R"({"tileType":"cirle_big_2","position":{"x":0,"y":0,"z":0},"scale":16,"angle":90,"blank":false,"jump":false},)"
        R"({"tileType":"BaseTile","position":{"x":0,"y":8,"z":0},"scale":4,"angle":90,"blank":false,"jump":true},)"
        R"({"tileType":"JumpTile","position":{"x":0,"y":12,"z":0},"scale":4,"angle":90,"blank":true,"jump":false}],)"
        R"("listActionJsonData":[{"angle":90,"jump":true,"position":{"x":0.0,"y":8.0}},)"
        R"({"angle":0,"jump":false,"position":{"x":-4.0,"y":16.0}}]})");
}

TEST(LevelFileJson, RoundTripAndWholeNumbersReadBack) {
    TileMapJsonData level = SmallLevel();
    // Goes through ParseLevelFile, so it shows both that the text holds every compared value and
    // that SmallLevel passes the range checks.
    EXPECT_EQ(ParseLevelFile(LevelFileText(level), "test"), level);
    // Positions written with or without a zero fraction read back as the same whole numbers.
    TileMapJsonData a = ParseLevelFile(
        R"({"name":"level_3","listTileJsonData":[{"tileType":"cirle_big_2","position":{"x":0,"y":0,"z":0},)"
        R"("scale":16,"angle":0,"blank":false,"jump":false}],)"
        R"("listActionJsonData":[{"angle":0,"jump":false,"position":{"x":8,"y":-12.0}}]})",
        "test");
    // This has to be an ASSERT: the next line indexes element 0, which an empty list does not
    // have.
    ASSERT_EQ(a.listActionJsonData.size(), 1u);
    EXPECT_EQ(a.listActionJsonData[0].position, Vec2(8, -12));
    // No indicators: the format reads an empty list, and the game refuses a level without a move.
    const char* none = R"({"name":"level_1","listTileJsonData":[],"listActionJsonData":[]})";
    // The reader that knows only the format accepts the empty lists. The throw on the next line
    // comes from the game's own limits, which ParseLevelFile applies on top.
    EXPECT_TRUE(level_file_detail::ReadLevelFileText(none, "t").listActionJsonData.empty());
    EXPECT_THROW(ParseLevelFile(none, "t"), std::runtime_error);
}

// Every value of a level file has its range; a file outside it is as damaged as one that does not
// parse: the same error, naming the file and what is out of range.
TEST(LevelFileJson, ValuesOutOfRangeAreErrorsNamingTheFileAndTheValue) {
    // One damaged value: what labels a failure, change edits a fresh SmallLevel, and says is a
    // piece of the expected message. Because says is matched as a substring, a case may give just
    // the part that matters, such as "angle 360".
    struct Case {
        const char* what;
        std::function<void(TileMapJsonData&)> change;
        const char* says;
    };
    // Indexes in the messages count from zero, after the change. Erasing the start tile moves the
    // BaseTile to index 0, so the message speaks of the first tile being a BaseTile. The tile
    // count case grows the list to MAX_LEVEL_TILES + 1 copies, and its text spells out 4097 and
    // 4096, so a new limit needs a new message here too.
    const Case cases[] = {
        {"a tile of scale 40000", [](TileMapJsonData& m) { m.listTileJsonData[1].scale = 40000; },
         "tile 1: scale 40000 is not the scale of a BaseTile (4)"},
        {"a tile of scale 0", [](TileMapJsonData& m) { m.listTileJsonData[2].scale = 0; }, "tile 2: scale 0"},
        {"a start tile of scale 4", [](TileMapJsonData& m) { m.listTileJsonData[0].scale = 4; },
         "tile 0: scale 4 is not the scale of a cirle_big_2 (16)"},
        {"a cell near the int range", [](TileMapJsonData& m) { m.listTileJsonData[1].position.x = 2147483640; },
         "tile 1: cell (2147483640, 8, 0) is outside the level's grid"},
        {"a cell near the bottom of the int range",
         [](TileMapJsonData& m) { m.listTileJsonData[2].position.y = -2147483647 - 1; }, "is outside the level's grid"},
        {"a cell off the grid's plane", [](TileMapJsonData& m) { m.listTileJsonData[1].position.z = 4; },
         "cell (0, 8, 4)"},
        {"a heading of 45", [](TileMapJsonData& m) { m.listTileJsonData[1].angle = 45; },
         "tile 1: angle 45 is not a whole quarter turn"},
        {"a heading of 360", [](TileMapJsonData& m) { m.listTileJsonData[0].angle = 360; }, "angle 360"},
        {"an indicator at 45", [](TileMapJsonData& m) { m.listActionJsonData[0].angle = 45; },
         "indicator 0: angle 45 is not a whole quarter turn"},
        {"an indicator at 1e30", [](TileMapJsonData& m) { m.listActionJsonData[1].position = Vec2(1e30f, 0); },
         "indicator 1: position (1e+30, 0) is not a whole cell"},
        {"an indicator between cells", [](TileMapJsonData& m) { m.listActionJsonData[1].position = Vec2(0.5f, 8); },
         "is not a whole cell"},
        {"no indicators", [](TileMapJsonData& m) { m.listActionJsonData.clear(); }, "it has no moves"},
        {"no tiles", [](TileMapJsonData& m) { m.listTileJsonData.clear(); }, "its tile list is empty"},
        {"too many tiles",
         [](TileMapJsonData& m) { m.listTileJsonData.resize(MAX_LEVEL_TILES + 1, m.listTileJsonData[1]); },
         "it has 4097 tiles, more than 4096"},
        {"a first tile that is not the start tile",
         [](TileMapJsonData& m) { m.listTileJsonData.erase(m.listTileJsonData.begin()); },
         "its first tile is a BaseTile"},
        {"a gap cell that is not blank", [](TileMapJsonData& m) { m.listTileJsonData[2].blank = false; },
         "tile 2: blank is false on a JumpTile"},
        {"an unknown tile kind", [](TileMapJsonData& m) { m.listTileJsonData[1].tileType = "LavaTile"; },
         "the tile kind \"LavaTile\" is not known"},
        {"a name without a number", [](TileMapJsonData& m) { m.name = "level_x"; }, "does not end in a number"},
        {"a number beyond any file", [](TileMapJsonData& m) { m.name = "level_99999999999"; },
         "does not end in a number"},
    };
    // Without this check every case could pass for the wrong reason: if SmallLevel itself were
    // refused, each altered copy would throw as well.
    EXPECT_NO_THROW(ParseLevelFile(LevelFileText(SmallLevel()), "t")) << "the level the cases change is in range";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case keeps the changes from piling up, so the error can come from
        // this case's change alone.
        TileMapJsonData m = SmallLevel();
        c.change(m);
        const std::string text = LevelFileText(m);
        // The writer does not refuse the bad value and the format reader takes it back, so the
        // exception expected below must come from the range check and not from parsing.
        EXPECT_NO_THROW(level_file_detail::ReadLevelFileText(text, "t")) << "the format itself reads it";
        try {
            ParseLevelFile(text, "Kits/Levels/world_2/json/level_0.json");
            // Reached when nothing was thrown. ADD_FAILURE records the failure without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // rfind with start position 0 can match only at the very beginning, so this demands
            // that the message opens with the path and "out of range", not merely that it contains
            // them.
            EXPECT_EQ(what.rfind("Kits/Levels/world_2/json/level_0.json: out of range: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

// Covers strings where numbers belong, a number as the name, an object that is never closed and an
// array at the top level.
TEST(LevelFileJson, BadDocumentsAreErrorsNamingTheFile) {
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
            // Just the file's path is required, so the rest of the message may change freely.
            EXPECT_NE(std::string(e.what()).find("world_1/json/level_1"), std::string::npos) << e.what();
        }
    }
}

// The direct writer against the JSON library's own text, over levels with every kind of value a
// record can hold: names and kinds needing escapes or UTF-8 repair, fractional, negative-zero,
// huge and non-finite positions, extreme integers.
TEST(LevelFileJson, DirectTextIsTheLibrarysTextByteForByte) {
    using level_file_detail::LevelFileTextViaTree;
    // The byte 0xff never occurs in valid UTF-8, while c3 a9 is a valid two-byte character. A hex
    // escape swallows every hex digit after it, so the space after \xff matters: a letter from a
    // to f placed directly there would join the escape.
    const std::string names[] = {"level_0",   "",         "quote\"d",    "back\\slash",  "tab\there",
                                 "new\nline", "\x01\x1f", "caf\xc3\xa9", "bad\xff utf8", "del\x7f"};
    // The last two literals need more digits than a float holds: 16777217 is stored as 16777216
    // and -99999999 as -100000000. Both writers therefore start from the rounded value.
    const float values[] = {0.0f,
                            -0.0f,
                            8.0f,
                            -12.0f,
                            0.1f,
                            -2.5f,
                            1e14f,
                            1e15f,
                            3e38f,
                            1e-7f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            16777217.0f,
                            -99999999.0f};
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal
    // before the minus is applied.
    const int ints[] = {0, -1, 4, 2147483647, -2147483647 - 1};
    for (const std::string& name : names) {
        // Ten names times fourteen values give 140 levels. The offsets and remainders rotate the
        // integers through the fields: at i = 0 the tile gets position 0, -1, 4, scale 2147483647
        // and the lowest int as its angle, and at i = 3 the scale is -1 and the angle 4. The
        // indicator pairs values[i] with the value three further on, wrapping at the end, so i =
        // 11 pairs NaN with 0. The second tile makes the writer separate two records.
        for (size_t i = 0; i < std::size(values); ++i) {
            TileMapJsonData m(
                name,
                {TileJsonData(name, {ints[i % 5], ints[(i + 1) % 5], ints[(i + 2) % 5]}, ints[(i + 3) % 5],
                              ints[(i + 4) % 5], i % 2 == 0, i % 3 == 0),
                 TileJsonData(BASE_TILE, {4, 8, 0}, 4, 90, false, false)},
                {ActionJsonData(ints[i % 5], i % 2 == 1, Vec2(values[i], values[(i + 3) % std::size(values)]))});
            // Compares texts, not levels: a NaN position is unequal to itself, so comparing parsed
            // levels could not work for that value.
            EXPECT_EQ(LevelFileText(m), LevelFileTextViaTree(m)) << "name " << name << " value " << values[i];
        }
    }
    // Also covers a level on which nothing was set.
    EXPECT_EQ(LevelFileText(TileMapJsonData()), LevelFileTextViaTree(TileMapJsonData()));
}

// The direct reader gives exactly the library's level for the documents it takes, and leaves every
// other document to the library (so its errors and odd cases stay the library's).
TEST(LevelFileJson, DirectReaderAgreesWithTheLibraryOrStandsAside) {
    using level_file_detail::ParseLevelFileViaTree;
    using level_file_detail::ParsePlainLevelText;
    struct Case {
        std::string text;
        bool direct;  // read directly, or left to the library
    };
    const std::string small = LevelFileText(SmallLevel());
    // The direct cases show what the fast path takes: white space, keys in another order, empty
    // lists, and fractions or exponents in indicator positions. Digit counts matter. Scales and
    // angles of nine digits, such as 123456789, are read directly, while 1234567890 is left to the
    // library although it fits a 32-bit int. A position of fifteen digits is read directly and one
    // of nineteen is not. Values far outside the game's limits appear because these readers check
    // the format alone.
    const Case cases[] = {
        {small, true},
        {" \n\t{ \"listActionJsonData\" : [ ] , \"name\" : \"level_2\" , \"listTileJsonData\" : [ { \"jump\" : true ,"
         " \"angle\" : 0 , \"blank\" : false , \"scale\" : 4 , \"position\" : { \"z\" : 0 , \"y\" : 8 , \"x\" : -4 } ,"
         " \"tileType\" : \"BaseTile\" } ] }\r\n",
         true},
        {R"({"name":"","listTileJsonData":[],"listActionJsonData":[]})", true},
        {R"({"name":"level_1","listTileJsonData":[],"listActionJsonData":[{"angle":0,"jump":false,"position":{"x":0.5,"y":-1.25e2}},)"
         R"({"position":{"x":-0,"y":123456789012345},"jump":true,"angle":90}]})",
         true},
        {R"({"name":"level_1","listActionJsonData":[],"listTileJsonData":[{"tileType":"BaseTile","position":{"x":0,"y":0,"z":0},)"
         R"("scale":123456789,"angle":-123456789,"blank":false,"jump":false}]})",
         true},
        // A key this game always writes, missing: a damaged file, which the library refuses.
        {R"({})", false},
        {R"({"name":"level_1","listTileJsonData":[]})", false},
        {R"({"name":"level_1","listTileJsonData":[{"tileType":"BaseTile","position":{"x":0,"y":0,"z":0},"scale":4,)"
         R"("blank":false,"jump":false}],"listActionJsonData":[]})",
         false},
        {R"({"name":"level_1","listTileJsonData":[],"listActionJsonData":[{"angle":0,"jump":false,"position":{"x":1}}]})",
         false},
        // Left to the library: escapes, non-ASCII, unknown or repeated keys, numbers an integer
        // field cannot hold plainly, floats beyond the float range, nulls, a byte-order mark, junk.
        {R"({"name":"level\u0031"})", false},
        {"{\"name\":\"caf\xc3\xa9\"}", false},
        {R"({"name":"level_1","extra":1})", false},
        {R"({"name":"a","name":"b"})", false},
        {R"({"listTileJsonData":[{"scale":4.0}]})", false},
        {R"({"listTileJsonData":[{"scale":1e1}]})", false},
        {R"({"listTileJsonData":[{"scale":2147483648}]})", false},
        {R"({"listTileJsonData":[{"scale":1234567890}]})", false},
        {R"({"listActionJsonData":[{"position":{"x":1e39}}]})", false},
        {R"({"listActionJsonData":[{"position":{"x":1234567890123456789}}]})", false},
        {R"({"name":null})", false},
        {"\xef\xbb\xbf{}", false},
        {R"({"name":"level_1"} x)", false},
        {R"({"name":"level_1",})", false},
        {R"({"listTileJsonData":[01]})", false},
        {R"({"listTileJsonData":[{"blank":tru}]})", false},
        {R"({"name":"level_1")", false},
        {"", false},
        {R"([])", false},
    };
    for (const Case& c : cases) {
        // Standing aside is an empty optional, not an exception, so a document it cannot take
        // costs nothing but the second read.
        std::optional<TileMapJsonData> direct = ParsePlainLevelText(c.text);
        EXPECT_EQ(direct.has_value(), c.direct) << c.text;
        // After the try below, either library holds a level or libraryError holds the message, and
        // the later checks use whichever was set.
        std::optional<TileMapJsonData> library;
        std::string libraryError;
        try {
            // The same source name, "lib", goes to this reader and to ReadLevelFileText further
            // down, because their error messages are compared in full.
            library = ParseLevelFileViaTree(c.text, "lib");
        } catch (const std::runtime_error& e) {
            libraryError = e.what();
        }
        if (direct) {
            // A document taken directly must also be one the library accepts. ASSERT ends the test
            // here, which keeps the next line from dereferencing an empty optional.
            ASSERT_TRUE(library.has_value()) << c.text << ": " << libraryError;
            EXPECT_EQ(*direct, *library) << c.text;
        }
        // Whichever reader takes it, the format's reader gives the library's answer.
        try {
            TileMapJsonData got = level_file_detail::ReadLevelFileText(c.text, "lib");
            ASSERT_TRUE(library.has_value()) << c.text;
            EXPECT_EQ(got, *library) << c.text;
        } catch (const std::runtime_error& e) {
            // If the library had accepted the document, libraryError would still be empty, so an
            // unexpected throw fails this comparison as well.
            EXPECT_EQ(e.what(), libraryError) << c.text;
        }
    }
}

// A position outside the float range is a damaged file, not a float conversion gone wrong.
TEST(LevelFileJson, PositionBeyondTheFloatRangeIsAnError) {
    // The largest float is about 3.4e38, so 1e39 has no finite float value, while 3e38 in the next
    // check still fits.
    EXPECT_THROW(ParseLevelFile(R"({"listActionJsonData":[{"position":{"x":1e39}}]})", "t"), std::runtime_error);
    // Uses the format reader because ParseLevelFile would refuse this document for its empty tile
    // list before the position could be looked at.
    EXPECT_EQ(level_file_detail::ReadLevelFileText(
                  R"({"name":"level_1","listTileJsonData":[],"listActionJsonData":[{"angle":0,"jump":false,)"
                  R"("position":{"x":3e38,"y":0}}]})",
                  "t")
                  .listActionJsonData[0]
                  .position.x,
              3e38f);
}

TEST(LevelFileNames, NumberingAndPaths) {
    // Labels count from 1 and files from 0, so label 13 belongs to level_12.
    EXPECT_EQ(LevelFileNumber(1), 0);
    EXPECT_EQ(LevelFileNumber(13), 12);
    EXPECT_EQ(LevelFileName(12), "level_12");
    EXPECT_EQ(WorldFolderPath(3), "Kits/Levels/world_3/json/");
    // The shipped path has no extension, while the generated one on the next line ends in .json.
    EXPECT_EQ(ShippedLevelPath(3, 12), "Kits/Levels/world_3/json/level_12");
    EXPECT_EQ(GeneratedLevelPath(3, 12), "Kits/Levels/world_3/json/level_12.json");
    struct Case {
        const char* name;
        std::optional<int> label;
    };
    const Case cases[] = {{"level_0", 1},           {"level_12", 13},        {"level_199", 200},
                          {"level_", std::nullopt}, {"level", std::nullopt}, {"level_x", std::nullopt}};
    // The reverse direction: the number after the underscore plus one, so level_199 gives 200. A
    // name without digits there gives nullopt, not zero or an exception.
    for (const Case& c : cases) EXPECT_EQ(LevelLabelNumber(c.name), c.label) << c.name;
}

// Gives each test an empty folder of its own for shipped levels, separate from the data directory
// where SaveLevelFile writes. A test decides which of the two holds a level by calling Ship or
// SaveLevelFile.
class LevelLookupTest : public EngineTest {
protected:
    void SetUp() override {
        // The base class is set up first and torn down last, so this fixture's changes sit inside
        // the engine's lifetime.
        EngineTest::SetUp();
        resDir = MakeTempDir("levelres");
        Resources::SetRoot(resDir);
    }
    void TearDown() override {
        // The root is shared by the whole process, so it is put back before the folder is deleted.
        // Otherwise later tests would look for resources in a folder that is gone.
        Resources::SetRoot(SWITCHBACK_RESOURCES_DIR);
        std::filesystem::remove_all(resDir);
        EngineTest::TearDown();
    }
    // Writes straight into the resource folder. The file name comes from level.name, so the name
    // must carry the number the test later loads.
    void Ship(int world, const TileMapJsonData& level) {
        std::filesystem::create_directories(resDir + "/" + WorldFolderPath(world));
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // it, so the file is complete when Ship returns.
        std::ofstream(resDir + "/" + WorldFolderPath(world) + level.name + ".json") << LevelFileText(level);
    }
    std::string resDir;
};

TEST_F(LevelLookupTest, ShippedFileHidesAGeneratedOneOfTheSameNumber) {
    TileMapJsonData shipped = SmallLevel("level_12");
    TileMapJsonData generated = SmallLevel("level_12");
    // Makes the two levels differ. If they were equal, the comparison below would hold whichever
    // file had been read.
    generated.listActionJsonData.clear();
    Ship(1, shipped);
    SaveLevelFile(1, generated);
    // Shows that the generated file really exists, so the lookup on the next line has two
    // candidates to choose between.
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/Kits/Levels/world_1/json/level_12.json"));
    EXPECT_EQ(LoadLevelFile(1, 12).value(), shipped);
    // Only generated: read from the data directory. Neither: nothing.
    TileMapJsonData only = SmallLevel("level_13");
    SaveLevelFile(1, only);
    // If nothing were found, value() would throw and fail the test, so no separate has_value check
    // is needed.
    EXPECT_EQ(LoadLevelFile(1, 13).value(), only);
    EXPECT_TRUE(LevelFileExists(1, 12));
    EXPECT_TRUE(LevelFileExists(1, 13));
    EXPECT_FALSE(LevelFileExists(1, 14));
    EXPECT_FALSE(LoadLevelFile(1, 14).has_value());
    // World 1 has a level 12 in both places, yet world 2 finds none: the lookup stays within its
    // world.
    EXPECT_FALSE(LoadLevelFile(2, 12).has_value());
}

TEST_F(LevelLookupTest, SavingReplacesAnEarlierFile) {
    SaveLevelFile(4, SmallLevel("level_5"));
    TileMapJsonData second = SmallLevel("level_5");
    // Drops the JumpTile, which leaves a level that still loads but has a shorter text than the
    // first. Writing over the old file without cutting it off would leave part of the earlier text
    // at the end.
    second.listTileJsonData.pop_back();
    SaveLevelFile(4, second);
    EXPECT_EQ(LoadLevelFile(4, 5).value(), second);
    // Compares the stored bytes as well as the parsed level, so leftovers from the first save
    // would show up here.
    EXPECT_EQ(Storage::ReadText(GeneratedLevelPath(4, 5)).value(), LevelFileText(second));
}
}  // namespace
