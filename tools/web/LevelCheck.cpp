// Reads level files written by another build of the game (the browser's) with this build's
// reader and writes them again with this build's writer: each must come out byte for byte as it
// went in, so that a level made on one target plays the same on the other.
//
//   web_level_check FILE...
//
// Prints one line per file and exits 0 when all read back exactly, 1 otherwise.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "levels/LevelFileData.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: web_level_check FILE...\n");
        return 2;
    }
    int bad = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        try {
            if (!in) throw std::runtime_error("cannot read it");
            std::string again = LevelFileText(ParseLevelFile(text, argv[i]));
            if (again != text) {
                size_t at = 0;
                while (at < again.size() && at < text.size() && again[at] == text[at]) ++at;
                std::printf("%s: differs from byte %zu: \"%s\" read back as \"%s\"\n", argv[i], at,
                            text.substr(at, 24).c_str(), again.substr(at, 24).c_str());
                ++bad;
                continue;
            }
            std::printf("%s: reads back exactly (%zu bytes)\n", argv[i], text.size());
        } catch (const std::exception& e) {
            std::printf("%s: %s\n", argv[i], e.what());
            ++bad;
        }
    }
    return bad ? 1 : 0;
}
