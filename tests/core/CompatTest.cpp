/*
 * Checks how numbers turn into text and back, comparing bit patterns so that a wrong last bit or a
 * lost zero sign counts as a failure. Fixed tables say what reading must give and what it must
 * refuse. The round-trip tests then format values and read the text back. Doubles go through both
 * ParseDouble and ParseDoubleWithStrtod, so the two readers are held to the same answers.
 */
#include "platform/core/Compat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

// Plain == would treat -0 and 0 as equal, so results are compared as raw bits.
uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

// Decimal texts and the exact double each must read as, worked out once and kept here, so a build
// whose reader rounds differently (or a file written by one build and read by another) fails.
struct Known {
    const char* text;
    // Sign, exponent and fraction of the double in one word. 7.5 is 1.875 * 2^2, so the exponent
    // field is 1023 + 2 = 0x401 and the fraction .875 gives the E: 0x401E000000000000.
    uint64_t bits;
};
const Known kKnown[] = {
    {"0.1", 0x3FB999999999999AULL},
    {"0.30000000000000004", 0x3FD3333333333334ULL},
    {"1e23", 0x44B52D02C7E14AF6ULL},                     // halfway-looking, rounds down
    {"9007199254740993", 0x4340000000000000ULL},         // 2^53 + 1: tie, to even
    {"9007199254740995", 0x4340000000000002ULL},         // tie, to even (up)
    {"2.2250738585072011e-308", 0x000FFFFFFFFFFFFFULL},  // largest subnormal
    {"2.2250738585072014e-308", 0x0010000000000000ULL},  // smallest normal
    {"4.9406564584124654e-324", 0x0000000000000001ULL},  // smallest subnormal
    {"2.4703282292062328e-324", 0x0000000000000001ULL},  // just over half of it: rounds up
    {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFFULL},   // largest finite
    {"-0", 0x8000000000000000ULL},
    {"-0.0e5", 0x8000000000000000ULL},
    {"0.000", 0x0000000000000000ULL},
    {"1.", 0x3FF0000000000000ULL},
    {".5", 0x3FE0000000000000ULL},
    {"2.5E+1", 0x4039000000000000ULL},
    {"-1.5e-3", 0xBF589374BC6A7EFAULL},
    {"3.14159265358979323846264338327950288", 0x400921FB54442D18ULL},  // more digits than fit
    {"0.1000000000000000055511151231257827021181583404541015625", 0x3FB999999999999AULL},
    {"100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
     0x53088BA3BF284E24ULL},  // 1e92 in whole digits
    {"7.5", 0x401E000000000000ULL},
    {"-40.25", 0xC044200000000000ULL},
};

TEST(NumberText, KnownTextsReadAsTheExactDouble) {
    for (const Known& k : kKnown) {
        // 42 is no entry's answer, so a reader that returns true without storing a result fails
        // the bit comparison.
        double d = 42, viaStrtod = 42;
        ASSERT_TRUE(NumberText::ParseDouble(k.text, d)) << k.text;
        ASSERT_TRUE(NumberText::detail::ParseDoubleWithStrtod(k.text, viaStrtod)) << k.text;
        EXPECT_EQ(Bits(d), k.bits) << k.text;
        EXPECT_EQ(Bits(viaStrtod), k.bits) << k.text;
    }
}

TEST(NumberText, RefusesWhatIsNotAPlainDecimalOrDoesNotFit) {
    // The whole text must be one number, so spaces, a leading plus and trailing characters are
    // refused. A nonzero text that would round to zero is refused too: the last entry lies just
    // under half the smallest subnormal, while the table's text ending in 328e-324 rounds up and
    // is accepted.
    const char* bad[] = {
        "",     "-",     ".",   "-.",   "+1",  " 1",  "1 ",    "1e",     "1e+",    "e5",
        "0x10", "1.2.3", "inf", "-inf", "nan", "1,5", "1e400", "-1e400", "1e-400", "2.4703282292062327e-324"};
    for (const char* text : bad) {
        double d = 42, viaStrtod = 42;
        EXPECT_FALSE(NumberText::ParseDouble(text, d)) << "'" << text << "'";
        EXPECT_FALSE(NumberText::detail::ParseDoubleWithStrtod(text, viaStrtod)) << "'" << text << "'";
        // A refused text must leave the output as the caller set it.
        EXPECT_EQ(d, 42) << text;
        EXPECT_EQ(viaStrtod, 42) << text;
    }
}

TEST(NumberText, WrittenTextReadsBackBitIdenticalBothWays) {
    std::vector<double> values = {0.1,
                                  1.0 / 3,
                                  2.0 / 3,
                                  5e-324,
                                  DBL_MIN,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  1e23,
                                  1e22,
                                  9007199254740993.0,
                                  0.1f,
                                  16777217.0f,
                                  1e-7f,
                                  123456.789f,
                                  -0.0,
                                  4.35,
                                  0.7,
                                  1e300 * 1e8 / 1e8,
                                  std::nextafter(1.0, 2.0),
                                  std::nextafter(0.0, 1.0) * 3,
                                  std::ldexp(1.0, -1074)};
    std::mt19937_64 rng(20261224);
    for (int i = 0; i < 100000; ++i) {
        // Random bits spread the values over the whole exponent range. About 1 pattern in 2048 is
        // an infinity or a NaN; those are dropped, because the readers refuse their text.
        double d = std::bit_cast<double>(rng());
        if (std::isfinite(d)) values.push_back(d);
    }
    for (double v : values) {
        std::string text = NumberText::FormatDouble(v);
        double back = 0, viaStrtod = 0;
        ASSERT_TRUE(NumberText::ParseDouble(text, back)) << text;
        ASSERT_TRUE(NumberText::detail::ParseDoubleWithStrtod(text, viaStrtod)) << text;
        ASSERT_EQ(Bits(back), Bits(v)) << text;
        ASSERT_EQ(Bits(viaStrtod), Bits(v)) << text;
        // 24 is the longest case: a sign, 17 digits, a point and a five-character exponent, as in
        // -1.7976931348623157e+308.
        ASSERT_LE(text.size(), 24u) << text;  // shortest form, never a 40-digit expansion
    }
}

TEST(NumberText, FloatsAreWrittenShortestAndReadBackExactly) {
    const float values[] = {0.1f,   1.0f / 3, 16777216.0f, 3.4028235e38f, 1.17549435e-38f,
                            1e-45f, -2.5f,    0.0f,        1080.0f,       0.04f};
    for (float f : values) {
        std::string text = NumberText::FormatFloat(f);
        double back = 0;
        ASSERT_TRUE(NumberText::ParseDouble(text, back)) << text;
        // The text is shortest for a float, so the double read from it can differ from the widened
        // float. Only after narrowing must it equal f.
        EXPECT_EQ(static_cast<float>(back), f) << text;
    }
    EXPECT_EQ(NumberText::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(NumberText::FormatDouble(0.1), "0.1");
    EXPECT_EQ(NumberText::FormatDouble(-0.0), "-0");
    // Infinity and NaN can be written, but ParseDouble refuses to read these texts back.
    EXPECT_EQ(NumberText::FormatDouble(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(NumberText::FormatDouble(std::nan("")), "nan");
}

}  // namespace
