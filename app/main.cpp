// switchback: the game's program. Parses the command line, sets up the engine, registers the
// scenes, loads scene 0 and runs frames until the game quits.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL_main.h>  // on Android, main is the SDL_main that SDL's activity calls

#include "app/CommandLine.h"
#include "app/Game.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (parsed.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "switchback: %s\n%s", parsed.error.c_str(), Usage());
        return 2;
    }
    return RunGame(parsed.options, argc > 0 ? argv[0] : "switchback");
}
