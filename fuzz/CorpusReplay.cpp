// Replays one target's seed corpus (and every input the fuzzer found worth keeping there) through
// the same FuzzOne the fuzzer runs, so an input that once broke a loader stays a test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzOne.h"

namespace {
std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(SWITCHBACK_FUZZ_CORPUS))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}
}  // namespace

TEST(FuzzCorpus, EveryInputPassesTheTarget) {
    std::vector<std::filesystem::path> files = CorpusFiles();
    ASSERT_GE(files.size(), 3u) << "the seed corpus " << SWITCHBACK_FUZZ_CORPUS << " is missing";
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        std::ifstream in(f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(FuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
    // The empty input is every target's first case under the fuzzer too.
    EXPECT_EQ(FuzzOne(nullptr, 0), 0);
}
