// The display toggles' arithmetic: the grid's squares.
#include "Display.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Over these spans the spacing steps through 1, 2 and 5 times powers of ten, leaving 5.5 to 10
// squares across; spans without a usable size give 1.
TEST(DisplayTest, GridSquaresHaveRoundSizes) {
    const struct {
        double Span, Spacing;
    } cases[] = {{2, 0.2}, {10, 1}, {11, 2}, {30, 5}, {0.003, 0.0005}, {7e6, 1e6}, {0, 1}, {-1, 1}, {HUGE_VAL, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(GridSpacing(c.Span), c.Spacing) << c.Span;
}

}  // namespace
