/*
 * Feeds argument lists to ParseCommandLine: good ones must come back with an empty error and the
 * options filled in, bad ones with a non-empty error.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {
TEST(CommandLine, GoodLines) {
    auto r = ParseCommandLine({"--headless", "--fps", "30", "--frames", "120", "--seed", "9", "--play", "2", "5",
                               "--ads", "nofill", "--data-dir", "/tmp/x", "--autoplay-miss", "3"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.fps, 30);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.seed.value(), 9u);
    EXPECT_EQ(r.options.playWorld.value(), 2);
    EXPECT_EQ(r.options.playLevel.value(), 5);
    EXPECT_FALSE(r.options.adsFill);
    // The line never gives a plain autoplay switch: --autoplay-miss turns autoplay on by itself.
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.autoplayMiss, 3);
}

TEST(CommandLine, BadLinesAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--fps"},
        {"--fps", "0"},
        {"--fps", "abc"},
        {"--frames", "-1"},
        {"--seed", "x"},
        {"--play", "1"},
        {"--play", "a", "b"},
        {"--ads", "maybe"},
        {"--headless", "--offscreen"},
        {"--screenshot", "a.png"},
        {"--window", "100"},
        {"--data-dir"},
    };
    // Only the presence of an error is checked, not its wording. A failure prints just the first
    // word, so the three --fps cases look alike.
    for (const auto& line : bad) EXPECT_NE(ParseCommandLine(line).error, "") << line[0];
}
}  // namespace
