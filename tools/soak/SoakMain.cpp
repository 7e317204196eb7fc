// switchback_soak: one soak run (one world, one seed, one frame rate) in this process, printed as
// one line of JSON. soak.py starts many of these in parallel and prints the table.
//   switchback_soak --world 1 --seed 3 --fps 60 [--from 1] [--levels N] --data-dir DIR
//                   [--resources DIR] [--findings DIR] [--slice-steps N]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/soak/SoakRun.h"

int main(int argc, char** argv) {
    SoakOptions o;
    o.resources = SWITCHBACK_RESOURCES_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--world")
            o.world = std::atoi(v.c_str());
        else if (k == "--seed")
            o.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--fps")
            o.fps = std::atoi(v.c_str());
        else if (k == "--from")
            o.fromLevel = std::atoi(v.c_str());
        else if (k == "--levels")
            o.levels = std::atoi(v.c_str());
        else if (k == "--data-dir")
            o.dataDir = v;
        else if (k == "--resources")
            o.resources = v;
        else if (k == "--findings")
            o.findingsDir = v;
        else if (k == "--slice-steps")
            o.aheadSliceSteps = std::atoi(v.c_str());
        else {
            std::fprintf(stderr, "switchback_soak: unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (o.dataDir.empty() || o.fps <= 0 || o.fromLevel < 1) {
        std::fprintf(stderr, "switchback_soak: --data-dir DIR is needed; --fps and --from must be positive\n");
        return 2;
    }
    SoakResult r = RunSoak(o);
    std::printf("%s\n", SoakResultJson(o, r).c_str());
    return r.error.empty() || r.exceptions ? 0 : 1;
}
