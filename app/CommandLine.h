#pragma once
// The switchback command line. Parse errors are reported as a message; main prints the usage
// and exits with code 2.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool offscreen = false;
    int fps = 60;
    int64_t frames = -1;
    std::string dataDir;    ///< empty: the platform's per-user folder
    std::string resources;  ///< empty: "resources" next to the program
    std::optional<uint64_t> seed;
    std::string logFile;
    std::string script;
    bool autoplay = false;
    int autoplayMiss = 0;  ///< 0: never miss
    std::optional<int> playWorld, playLevel;
    bool adsFill = true;
    std::string screenshot;
    int windowWidth = 540, windowHeight = 960;
    std::string frameTimes;  ///< empty: no frame-time report
    bool verbose = false;    ///< also write the debug lines (per tile, turn, contact)
};

struct ParseResult {
    Options options;
    std::string error;  ///< empty when the line was good
    bool help = false;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();
