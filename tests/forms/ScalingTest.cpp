// Sizes from one resolution to another, as forms laid out at another PixelsPerInch are scaled.
#include "kadrix/forms/Application.h"

#include <gtest/gtest.h>

TEST(ScalingTest, MulDivRoundsHalvesAwayFromZero) {
    const struct {
        int Number, Numerator, Denominator, Result;
    } cases[] = {
        {870, 192, 96, 1740}, {500, 144, 96, 750},  {870, 144, 96, 1305}, {870, 120, 96, 1088},  // 1087.5
        {-870, 120, 96, -1088}, {870, -120, 96, -1088}, {870, 120, -96, -1088}, {-870, -120, -96, -1088},
        {870, 96, 96, 870},     {1, 1, 3, 0},           {2, 1, 3, 1},           {5, 7, 0, 0},
        {2000000000, 2, 2, 2000000000},  // no overflow on the way
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::MulDiv(c.Number, c.Numerator, c.Denominator), c.Result)
            << c.Number << " * " << c.Numerator << " / " << c.Denominator;
}
