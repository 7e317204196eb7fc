/*
 * Runs a table of strings through ColorUtility::TryParseHtmlString and checks both the returned
 * flag and the colour left in the output: a # with 3, 4, 6 or 8 hex digits in either case is read,
 * and anything else is refused with the output unchanged.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"

TEST(ColorUtilityTest, ParsesTheFourHtmlFormsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        Color expect;  // when ok
    };
    // No channel but alpha is 0 or 1, so a refused string that still cleared or half filled the
    // output would show.
    const Color keep{0.25f, 0.5f, 0.75f, 1};
    // In the short forms each digit is doubled: "#F0A" reads as FF 00 AA, which is 255, 0, 170.
    const Case cases[] = {
        {"#FF0000", true, Color::RGBA8(255, 0, 0)},
        {"#00ff7f", true, Color::RGBA8(0, 255, 127)},
        {"#12AbCd80", true, Color::RGBA8(0x12, 0xab, 0xcd, 0x80)},
        {"#F0A", true, Color::RGBA8(255, 0, 170)},
        {"#f0a8", true, Color::RGBA8(255, 0, 170, 136)},
        {"#000000", true, Color::RGBA8(0, 0, 0)},
        {"", false, {}},
        {"#", false, {}},
        {"FF0000", false, {}},
        {"#FF00", true, Color::RGBA8(255, 255, 0, 0)},  // four digits: #RGBA
        {"#FF000", false, {}},
        {"#FF00000", false, {}},
        {"#FF0000000", false, {}},
        {"#GG0000", false, {}},
        {"#FF 000", false, {}},
        {" #FF0000", false, {}},
        {"#FF0000 ", false, {}},
        {"red", false, {}},
        {"##FF000", false, {}},
    };
    for (const auto& c : cases) {
        Color col = keep;
        EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, col), c.ok) << '"' << c.text << '"';
        Color want = c.ok ? c.expect : keep;
        EXPECT_NEAR(col.r, want.r, 1e-6f) << c.text;
        EXPECT_NEAR(col.g, want.g, 1e-6f) << c.text;
        EXPECT_NEAR(col.b, want.b, 1e-6f) << c.text;
        EXPECT_NEAR(col.a, want.a, 1e-6f) << c.text;
    }
}
