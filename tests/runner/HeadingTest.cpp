// The heading maths every mover and the track share: radians, the direction, and the step from one
// track tile to the next.
#include <gtest/gtest.h>

#include "runner/Heading.h"

namespace {
TEST(HeadingTest, TheStepIsFourCellsAlongTheNearestQuarterTurn) {
    struct Case {
        int degrees;
        Vec3Int step;
    };
    for (Case c : {Case{0, {4, 0, 0}}, Case{90, {0, 4, 0}}, Case{180, {-4, 0, 0}}, Case{270, {0, -4, 0}},
                   Case{360, {4, 0, 0}}, Case{-90, {0, -4, 0}}, Case{-270, {0, 4, 0}}, Case{450, {0, 4, 0}},
                   Case{44, {4, 0, 0}}, Case{46, {0, 4, 0}}, Case{-46, {0, -4, 0}}, Case{314, {0, -4, 0}}}) {
        EXPECT_EQ(headings::Step(c.degrees), c.step) << c.degrees;
        // On the quarter turns the step is the rounded direction, as the track was always laid.
        if (c.degrees % 90 == 0) {
            const Vec2 d = headings::Direction(float(c.degrees));
            EXPECT_EQ(c.step, Vec3Int(int(std::lround(d.x)) * 4, int(std::lround(d.y)) * 4, 0)) << c.degrees;
        }
    }
}

TEST(HeadingTest, RadiansAreTheOneConversionOfTheWholeGame) {
    EXPECT_FLOAT_EQ(headings::Radians(180), math::PI);
    EXPECT_FLOAT_EQ(headings::Radians(90) * 2, math::PI);
    // The value every site used before it moved here, to the last bit.
    EXPECT_EQ(headings::Radians(1), 0.017453292f);
    const Vec2 north = headings::Direction(90);
    EXPECT_NEAR(north.x, 0, 1e-6);
    EXPECT_FLOAT_EQ(north.y, 1);
}
}  // namespace
