#pragma once
// The headless game as the play-scene benchmarks start it: a data folder of their own, the engine
// reset, the scenes registered and scene 0 built, the managers made and the player record loaded
// with the tutorial done. The destructor resets the engine and removes the folder (unless kept).
#include <cstdint>
#include <filesystem>
#include <string>

class UserDataController;

struct BenchGameOptions {
    /// The data folder's name under the temporary directory.
    std::string folder;
    /// An existing data folder to run on instead (kept from an earlier run); not removed.
    std::filesystem::path reuse;
    uint64_t seed = 11;
    /// Physics steps and trigger contacts (coins) run each frame.
    bool physics = true;
    /// Pictures are decoded on first use, as in a headless run.
    bool lazyPictures = false;
};

struct BenchGame {
    explicit BenchGame(const BenchGameOptions& options);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    std::filesystem::path dir;
    bool keep = false;  ///< leave the data folder in place at the end
    UserDataController* udc = nullptr;
};
