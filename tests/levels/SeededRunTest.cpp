// The layout is a plain function of the game's seed, the world, the file number and the start
// heading: a seeded run of worlds 1-4 up to file 59, each file continuing the one before from the
// last shipped file on, gives exactly the files the game has always made for that seed (the hashes
// were taken from the generator before it became a plain function).
#include <gtest/gtest.h>

#include <map>

#include "data/UserData.h"
#include "levels/LevelFileData.h"
#include "levels/LevelLayout.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "tests/support/EngineTest.h"

namespace {
uint64_t Fnv(const std::string& s, uint64_t h = 1469598103934665603ULL) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}
constexpr uint64_t SEED = 4242;
constexpr int LAST_FILE = 59;
}  // namespace

class SeededRunTest : public EngineTest {};

TEST_F(SeededRunTest, WorldsOneToFourUpToLevelSixtyAreTheFilesOfBefore) {
    const std::map<int, uint64_t> expected = {
        {1, 0x6814466a8f98288fULL},
        {2, 0x89da0fb46068d943ULL},
        {3, 0x2eec46ad85f4b2a3ULL},
        {4, 0xa4cb5c6d03a7cb65ULL},
    };
    Log::SetCapture(false);
    int worlds = 0;
    for (const Json& j : ParseJson(*Resources::LoadText("DefaultData"), "DefaultData")) {
        const WorldData w = WorldDataFromJson(j);
        if (!expected.contains(w.id)) continue;
        ++worlds;
        std::optional<TileMapJsonData> before = LoadLevelFile(w.id, w.generatedLevel - 1);
        ASSERT_TRUE(before);
        int heading = before->listTileJsonData.back().angle;
        uint64_t all = Fnv("");
        for (int n = w.generatedLevel; n <= LAST_FILE; ++n) {
            std::optional<TileMapJsonData> level = LayOutLevel(SEED, w.id, n, heading);
            ASSERT_TRUE(level) << "world " << w.id << " file " << n;
            all = Fnv(LevelFileText(*level), all);
            heading = level->listTileJsonData.back().angle;
            // The same file made again (as a damaged one is) is the same.
            if (n % 20 == 0) {
                EXPECT_EQ(LayOutLevel(SEED, w.id, n, level->listTileJsonData.front().angle), level);
            }
        }
        EXPECT_EQ(all, expected.at(w.id)) << "world " << w.id;
    }
    EXPECT_EQ(worlds, 4);
}
