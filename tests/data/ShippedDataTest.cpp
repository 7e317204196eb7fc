// The data files shipped with the game follow the rules the game relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "data/UserData.h"
#include "platform/core/Resources.h"
#include "platform/render/Camera.h"
#include "tests/support/EngineTest.h"

namespace {
// Reads the shipped JSON through Resources and holds it to fixed rules at two levels: the raw Json
// for the exact keys of each entry, the parsed WorldData or CharData for the values. Load and Keys
// serve those checks, and the level test takes its file paths from the parsed worlds. All reads go
// through the Resources root in force when the test runs.
class ShippedDataTest : public EngineTest {
protected:
    // Throws when the file is absent, so the test fails with the file's name instead of reading an
    // empty optional.
    Json Load(const char* name) {
        std::optional<std::string> text = Resources::LoadText(name);
        if (!text) throw std::runtime_error(std::string(name) + " is missing");
        return ParseJson(*text, name);
    }
    // Keeps the object's own iteration order, so comparing the vectors fails on a moved key as
    // well as on a missing or extra one.
    static std::vector<std::string> Keys(const Json& o) {
        std::vector<std::string> keys;
        for (auto it = o.begin(); it != o.end(); ++it) keys.push_back(it.key());
        return keys;
    }
};

TEST_F(ShippedDataTest, WorldsFollowTheRules) {
    Json worlds = Load("DefaultData");
    ASSERT_TRUE(worlds.is_array());
    // Four entries are the least that hold the open world at index 0 and the worlds priced 1, 2
    // and 3 behind it.
    ASSERT_GE(worlds.size(), 4u);
    const std::vector<std::string> keys = {"id",   "worldName",  "unlockedStatus", "progress",      "levelCount",
                                           "mode", "unlockType", "price",          "generatedLevel"};
    std::set<int> ids;
    for (size_t i = 0; i < worlds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Keys(worlds[i]), keys);
        WorldData w = WorldDataFromJson(worlds[i]);
        // insert returns false in second when the id is already in the set.
        EXPECT_TRUE(ids.insert(w.id).second) << "duplicate id " << w.id;
        EXPECT_FALSE(w.worldName.empty());
        EXPECT_EQ(w.progress, 1);
        EXPECT_EQ(w.mode, "normal");
        EXPECT_GE(w.levelCount, 100);
        EXPECT_LE(w.levelCount, 200);
        EXPECT_EQ(w.generatedLevel, 3);
        if (i == 0) {
            EXPECT_TRUE(w.unlockedStatus);  // one world open from the start, first in the list
        } else {
            EXPECT_FALSE(w.unlockedStatus);
            EXPECT_EQ(w.unlockType, "ad");
        }
        if (i >= 1 && i <= 3) {
            EXPECT_EQ(w.price, int(i));  // unlocked by 1, 2 and 3 videos
        }
        // From index 4 on the price is free to vary, but a locked world still has to cost at least
        // one video.
        if (!w.unlockedStatus) {
            EXPECT_GE(w.price, 1);
        }
    }
}

TEST_F(ShippedDataTest, TheLevelBeforeEachWorldsFirstGeneratedLevelShips) {
    // Asserted first, so an absent folder gives one clear failure rather than one per level file.
    ASSERT_TRUE(std::filesystem::is_directory(Resources::Root() + "/Kits/Levels")) << "no shipped level files";
    for (const Json& j : Load("DefaultData")) {
        WorldData w = WorldDataFromJson(j);
        // With a generatedLevel of 3, n runs over 0, 1 and 2, so world 1 needs level_0 to level_2
        // under world_1/json.
        for (int n = 0; n < w.generatedLevel; ++n) {
            std::string path = "Kits/Levels/world_" + std::to_string(w.id) + "/json/level_" + std::to_string(n);
            EXPECT_TRUE(Resources::LoadText(path).has_value()) << path;
        }
    }
}

TEST_F(ShippedDataTest, CharactersFollowTheRules) {
    Json chars = Load("Characters");
    ASSERT_TRUE(chars.is_array());
    const std::vector<std::pair<std::string, std::string>> expected = {{"Pip", "#2E86AB"},   {"Mossy", "#3B8B5A"},
                                                                       {"Ember", "#C8553D"}, {"Violet", "#6C4BA6"},
                                                                       {"Sunny", "#A66A0C"}, {"Frost", "#1F8276"}};
    // Has to stop the test on a mismatch, because the loop indexes expected with positions from
    // chars.
    ASSERT_EQ(chars.size(), expected.size());
    const std::vector<std::string> keys = {"id", "charName", "unlockedStatus", "price", "color"};
    int lastPrice = -1;
    std::set<std::string> colors;
    for (size_t i = 0; i < chars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Keys(chars[i]), keys);
        CharData c = CharDataFromJson(chars[i]);
        // The id must equal the position, which rules out gaps and duplicates.
        EXPECT_EQ(c.id, int(i));
        EXPECT_EQ(c.charName, expected[i].first);
        EXPECT_EQ(c.color, expected[i].second);
        Color parsed;
        EXPECT_TRUE(ColorUtility::TryParseHtmlString(c.color, parsed)) << c.color;
        EXPECT_TRUE(colors.insert(c.color).second);
        if (i == 0) {
            EXPECT_TRUE(c.unlockedStatus);  // every new player's chosen character
            EXPECT_EQ(c.price, 0);
        } else {
            EXPECT_FALSE(c.unlockedStatus);
            // Entry 0 leaves lastPrice at 0, so entry 1 must cost at least 1 and each later entry
            // more than the one before.
            EXPECT_GT(c.price, lastPrice);
        }
        lastPrice = c.price;
    }
}
}  // namespace
