// libFuzzer's entry point for one target.
#include <cstring>
#include <vector>

#include "fuzz/FuzzOne.h"

// Without a -max_len of its own, libFuzzer keeps inputs about as long as the longest seed, a few
// hundred bytes: far too short for a document nested thousands deep or a file of many levels.
// Unless the command line says otherwise, inputs may be up to a megabyte long.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=1048576";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, maxLen);  // flags go before the corpus folders
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzOne(data, size); }
