// Lays out the level files that ship with the game: for every world of DefaultData.json, the files
// below its first generation mark (generatedLevel), with the game's own generator and a fixed seed.
// File 0 starts on heading 0; every later file starts on the last heading of the one before, as the
// generator does on the device. Running it again with the same seed writes the same files.
//
//   make_levels RESOURCES_DIR [--seed N] [--out DIR]
//
// Reads RESOURCES_DIR/DefaultData.json and writes DIR/Kits/Levels/world_<id>/json/level_<n>.json
// (DIR is RESOURCES_DIR unless --out is given).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "levels/LevelFileData.h"
#include "levels/LevelLayout.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"

namespace {
constexpr uint64_t DEFAULT_SEED = 20240611;
constexpr int FIRST_HEADING = 0;

int Usage() {
    std::fprintf(stderr, "usage: make_levels RESOURCES_DIR [--seed N] [--out DIR]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string resources = argv[1], out = argv[1];
    uint64_t seed = DEFAULT_SEED;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else
            return Usage();
    }

    Log::SetStderr(false);  // the generator logs every tile it lays
    if (!Resources::SetRoot(resources)) {
        std::fprintf(stderr, "make_levels: %s is not a folder\n", resources.c_str());
        return 1;
    }
    std::optional<std::string> defaults = Resources::LoadText("DefaultData");
    if (!defaults) {
        std::fprintf(stderr, "make_levels: %s/DefaultData.json not found\n", resources.c_str());
        return 1;
    }

    try {
        Storage::SetRoot(out);
        Json worlds = ParseJson(*defaults, "DefaultData.json");
        for (const Json& entry : worlds) {
            auto world = std::make_shared<WorldData>(WorldDataFromJson(entry));
            // One stream for all of a world's shipped files, drawn in file order.
            RandomStream draws(seed + uint64_t(world->id));
            int heading = FIRST_HEADING;
            for (int n = 0; n < world->generatedLevel; ++n) {
                // A layout that meets four blocked headings, or that the walk cannot win, is made
                // again with the next draws.
                LevelLayoutJob job(draws, world->id, n, heading);
                job.Advance();
                std::optional<TileMapJsonData> level = job.TakeResult();
                if (!level) {
                    std::fprintf(stderr, "make_levels: world %d level_%d could not be laid out\n", world->id, n);
                    return 1;
                }
                SaveLevelFile(world->id, *level);
                heading = level->listTileJsonData.back().angle;
                std::printf("world %d %s: %zu tiles, %zu moves, laid out again %d times\n", world->id,
                            level->name.c_str(), level->listTileJsonData.size(), level->listActionJsonData.size(),
                            job.relaid());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_levels: %s\n", e.what());
        return 1;
    }
    return 0;
}
