// The player record's JSON form: exact text, construction values for missing keys, and strict
// types, so a damaged save is recognised rather than half-read.
#include <gtest/gtest.h>

#include "data/UserData.h"
#include "tests/data/DataTestSupport.h"

namespace {
TEST(UserDataJson, SmallRecordHasExactCompactTextInDeclarationOrder) {
    UserData u;
    // The arguments are id, name, unlocked, progress, level count and price; the mode, unlock type
    // and generatedLevel 3 in the expected text are not set by this test.
    u.worldData = {MakeWorld(1, "Meadow", true, 2, 100, 0)};
    u.coins = 5;
    u.listChars = {MakeChar(0, "Pip", true, 0, "#2E86AB")};
    // The chosen character is the same object as the list entry, yet the text holds it twice,
    // written out in full under each key.
    u.choosenChar = u.listChars[0];
    EXPECT_EQ(UserDataToText(u),
              R"({"worldData":[{"id":1,"worldName":"Meadow","unlockedStatus":true,"progress":2,"levelCount":100,)"
              R"("mode":"normal","unlockType":"ad","price":0,"generatedLevel":3}],"coins":5,)"
              R"("listChars":[{"id":0,"charName":"Pip","unlockedStatus":true,"price":0,"color":"#2E86AB"}],)"
              R"("choosenChar":{"id":0,"charName":"Pip","unlockedStatus":true,"price":0,"color":"#2E86AB"},)"
              R"("minLevel":10,"completeTutor":false,"soundActive":true,"musicActive":true})");
}

TEST(UserDataJson, NewRecordHasConstructionValues) {
    UserData u;
    EXPECT_EQ(u.minLevel, 10);
    EXPECT_TRUE(u.soundActive);
    EXPECT_TRUE(u.musicActive);
    EXPECT_EQ(u.coins, 0);
    EXPECT_FALSE(u.completeTutor);
    EXPECT_TRUE(u.worldData.empty());
    EXPECT_TRUE(u.listChars.empty());
    EXPECT_EQ(u.choosenChar, nullptr);
    LoadedData l;
    EXPECT_EQ(l.loadedWorldData, nullptr);
    EXPECT_EQ(l.loadedLevel, 0);
}

// A key that is absent must leave its field as a new record has it, at the top level and inside a
// world entry alike.
TEST(UserDataJson, MissingKeysTakeConstructionValues) {
    UserData u = UserDataFromJson(ParseJson(R"({"coins":42,"worldData":[{"id":3,"worldName":"X"}]})", "test"));
    EXPECT_EQ(u.coins, 42);
    EXPECT_EQ(u.minLevel, 10);
    EXPECT_TRUE(u.soundActive);
    EXPECT_TRUE(u.musicActive);
    EXPECT_FALSE(u.completeTutor);
    EXPECT_EQ(u.choosenChar, nullptr);
    ASSERT_EQ(u.worldData.size(), 1u);
    WorldData expected;
    expected.id = 3;
    expected.worldName = "X";
    // Comparing whole worlds by value also covers the fields the JSON left out, which must equal
    // those of a default WorldData.
    EXPECT_EQ(*u.worldData[0], expected);
}

TEST(UserDataJson, WrongTypesAreErrorsNamingTheKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    // Numbers must be whole and fit an int: 1.5 has a fraction and 5000000000 is above 2147483647.
    // A fault in a nested object is reported under the inner key, such as id, and a root that is
    // not an object has no key, so the message says player record.
    const Case cases[] = {
        {R"({"coins":"5"})", "coins"},
        {R"({"coins":1.5})", "coins"},
        {R"({"coins":5000000000})", "coins"},
        {R"({"soundActive":1})", "soundActive"},
        {R"({"worldData":{}})", "worldData"},
        {R"({"worldData":[{"id":"one"}]})", "id"},
        {R"({"listChars":[{"color":7}]})", "color"},
        {R"({"choosenChar":{"price":true}})", "price"},
        {R"([1,2])", "player record"},
    };
    for (const Case& c : cases) {
        try {
            UserDataFromJson(ParseJson(c.json, "test"));
            // Reached only when nothing was thrown; the failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << c.json << " -> " << e.what();
        }
    }
}

TEST(UserDataJson, SavedTextIsTheSerializersOwnCompactForm) {
    // Names that need escaping, non-ASCII text, control characters and a broken UTF-8 byte.
    const char* names[] = {"plain", "quote \" and \\ back", "Café ☃", "tab\there\nline", "bad \xff byte", ""};
    for (const char* name : names) {
        UserData u = MakeFullRecord();
        u.worldData[0]->worldName = name;
        u.listChars[0]->charName = name;
        u.choosenChar->color = name;
        // Both routes to text must agree byte for byte, so a change to the escaping in one has to
        // be made in the other.
        EXPECT_EQ(UserDataToText(u), DumpJson(ToJson(u))) << name;
        // The byte 0xff never occurs in valid UTF-8, so that name is checked for equal text only
        // and not for reading back unchanged.
        if (std::string(name).find('\xff') == std::string::npos) {
            EXPECT_EQ(UserDataFromJson(ParseJson(UserDataToText(u), "t")).worldData[0]->worldName, name);
        }
    }
    // An empty record covers the empty lists and the null chosen character.
    UserData empty;
    EXPECT_EQ(UserDataToText(empty), DumpJson(ToJson(empty)));
}

TEST(UserDataJson, ChosenCharacterReadsBackAsASeparateObjectWithTheSameId) {
    UserData u = MakeFullRecord();
    UserData back = UserDataFromJson(ParseJson(UserDataToText(u), "test"));
    ASSERT_NE(back.choosenChar, nullptr);
    EXPECT_EQ(back.choosenChar->id, 1);
    // The pointers differ while the values match, so after loading a change to one object does not
    // show in the other.
    EXPECT_NE(back.choosenChar, back.listChars[1]);
    EXPECT_EQ(*back.choosenChar, *back.listChars[1]);
}

TEST(UserDataJson, ParsingStopsAtSixtyFourLevelsOfNesting) {
    // Wraps the inner text in depth pairs of brackets: nested(2, "1") gives [[1]].
    auto nested = [](int depth, const char* inner) {
        return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
    };
    EXPECT_NO_THROW(ParseJson(nested(MAX_JSON_DEPTH, "1"), "t"));
    EXPECT_THROW(ParseJson(nested(MAX_JSON_DEPTH + 1, "1"), "t"), std::runtime_error);
    // Far past the limit the parser must still answer with an exception and not exhaust the stack.
    EXPECT_THROW(ParseJson(nested(1000000, ""), "t"), std::runtime_error);
    // Brackets inside strings, escaped quotes among them, are text.
    EXPECT_NO_THROW(ParseJson(nested(MAX_JSON_DEPTH, ("\"" + std::string(200, '[') + "\\\"{{\"").c_str()), "t"));
    // Closing brackets before any opening one do not buy depth.
    EXPECT_THROW(ParseJson(std::string(100, ']') + nested(MAX_JSON_DEPTH + 1, ""), "t"), std::runtime_error);
}
}  // namespace
