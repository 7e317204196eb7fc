// The shipped level files: every world ships the files below its first generation mark, each a
// winnable level continuing the heading of the one before, exactly as the level tool makes them
// now (so a change to the generator shows here until the files are made again).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/UserData.h"
#include "levels/LevelFileData.h"
#include "levels/LevelWalk.h"
#include "platform/core/Json.h"
#include "platform/core/Resources.h"
#include "tests/support/EngineTest.h"

namespace {
// Binary mode keeps the bytes as they are for an exact comparison. A missing file reads as empty
// text, so a file the tool left out differs from a checked-in one that has content.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<WorldData> ShippedWorlds() {
    std::vector<WorldData> worlds;
    for (const Json& j : ParseJson(*Resources::LoadText("DefaultData"), "DefaultData"))
        worlds.push_back(WorldDataFromJson(j));
    return worlds;
}
}  // namespace

class ShippedLevelsTest : public EngineTest {};

TEST_F(ShippedLevelsTest, EveryWorldShipsWinnableFilesBelowItsFirstMarkInOneChain) {
    for (const WorldData& w : ShippedWorlds()) {
        SCOPED_TRACE(w.worldName);
        ASSERT_GE(w.generatedLevel, 3) << "a new player's first level chains on to file 2";
        // -1 means no file came before, so file 0 of each world may start on any heading.
        int heading = -1;
        for (int n = 0; n < w.generatedLevel; ++n) {
            std::optional<std::string> text = Resources::LoadText(ShippedLevelPath(w.id, n));
            ASSERT_TRUE(text) << ShippedLevelPath(w.id, n);
            TileMapJsonData level = ParseLevelFile(*text, ShippedLevelPath(w.id, n));
            EXPECT_EQ(level.name, LevelFileName(n));
            // Parsing and writing again must give back the same bytes, which also catches stray
            // spaces or reordered keys.
            EXPECT_EQ(*text, LevelFileText(level)) << "compact text in the file format's key order";
            LevelWalkResult walk = WalkLevel(level);
            EXPECT_TRUE(walk) << level.name << ": " << walk.reason;
            if (heading >= 0) {
                EXPECT_EQ(level.listTileJsonData.front().angle, heading) << level.name;
            }
            // The last tile's angle is what the next file must start with: a file ending on 90
            // needs a successor whose start tile has angle 90.
            heading = level.listTileJsonData.back().angle;
        }
        EXPECT_FALSE(Resources::LoadText(ShippedLevelPath(w.id, w.generatedLevel)))
            << "files from the mark on are made on the device";
    }
}

TEST_F(ShippedLevelsTest, TheToolMakesTheCheckedInFilesAgain) {
    const std::string out = MakeTempDir("shipped");
    // The tool writes into a temporary directory, so the checked-in files are only read. Its
    // normal output is dropped, but its error output still shows.
    const std::string command =
        std::string(MAKE_LEVELS_PATH) + " " + SWITCHBACK_SOURCE_DIR "/resources --out " + out + " > /dev/null";
    // Stops here when the tool fails, since comparing a partial output would only bury the cause
    // under differences.
    ASSERT_EQ(std::system(command.c_str()), 0);
    size_t compared = 0;
    for (const WorldData& w : ShippedWorlds()) {
        for (int n = 0; n < w.generatedLevel; ++n) {
            // The same relative path is used below both roots, the tool's output and the
            // checked-in resources.
            const std::string rel = GeneratedLevelPath(w.id, n);
            EXPECT_EQ(ReadAll(out + "/" + rel), ReadAll(std::string(SWITCHBACK_SOURCE_DIR) + "/resources/" + rel))
                << rel << " differs: re-make the shipped levels (cmake --build <dir> --target shipped_levels)";
            ++compared;
        }
    }
    // Without this an empty world list would pass with nothing compared.
    EXPECT_GT(compared, 0u);
    std::filesystem::remove_all(out);
}
