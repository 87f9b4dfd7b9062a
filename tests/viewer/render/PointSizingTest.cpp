// The size of points by how densely they cover the window, from a table.
#include "PointSizing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PointSizingTest, PointsTakeHalfTheirShareOfTheAreaWithinTheRangeTimesTheScale) {
    const double disc = M_PI * 250 * 250;  // the unit sphere framed in a window 500 pixels high
    // clang-format off
    const struct { const char* What; double Points, Pixels, Scale; float Size; } cases[] = {
        {"four points: as large as they are drawn", 4, disc, 1, 12},
        {"a thousand: 14 pixels of room each, 7 wide", 1000, disc, 1, std::sqrt(disc / 1000) / 2},
        {"five thousand: about the size of before", 5000, disc, 1, std::sqrt(disc / 5000) / 2},
        {"millions: the smallest", 2.5e6, disc, 1, 2},
        {"four on a screen of 192 dots per inch", 4, 4 * disc, 2, 24},
        {"millions there", 2.5e6, 4 * disc, 2, 4},
        {"a thousand there: twice as wide", 1000, 4 * disc, 2, std::sqrt(disc / 1000)},
        {"none", 0, disc, 1, 12},
        {"no area", 100, 0, 1, 12},
        {"a scale that is no number", 4, disc, std::nan(""), 12},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_NEAR(PointSizeFor(c.Points, c.Pixels, c.Scale), c.Size, 1e-4);
    }
}

}  // namespace
