// The estimate of a picture's time before it is drawn, and what a unit length covers, from tables.
#include "DrawBudget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The expected times fit one sum: primitives at 12 million a second, plus layers (covered pixels
// over the picture's pixels) at about 5,600 a second. So 20,000 primitives in 10,000 layers take
// 0.002 + 1.786 = 1.79 s, and a million layers cost the same in a thumbnail as in the full
// picture.
TEST(DrawBudgetTest, APictureIsWithinItsBudgetByItsPrimitivesAndHowOftenTheyCoverIt) {
    constexpr double Picture = 870 * 500, Thumbnail = 128 * 128;
    // clang-format off
    const struct { const char* What; TDrawCost Cost; double Pixels; double Seconds; bool Within; } cases[] = {
        {"a cube", {12, 2 * Picture}, Picture, 0, true},
        {"a scan of 10 million triangles", {10e6, 3 * Picture}, Picture, 0.83, true},
        {"24 million triangles, at the edge", {24e6, 0}, Picture, 2, true},
        {"30 million triangles", {30e6, 0}, Picture, 2.5, false},
        {"a million triangles, each over the picture", {1e6, 1e6 * Picture}, Picture, 178.65, false},
        {"the same in a thumbnail: the fill shared by fewer threads", {1e6, 1e6 * Thumbnail}, Thumbnail, 178.65, false},
        {"layers over the picture 10,000 times", {20000, 10000 * Picture}, Picture, 1.79, true},
        {"no pixels", {12, 0}, 0, 0, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The empty picture must give a finite 0: a NaN from dividing by its zero pixels would
        // fail here.
        EXPECT_NEAR(EstimatedSeconds(c.Cost, c.Pixels), c.Seconds, 0.01);
        EXPECT_EQ(WithinPictureBudget(c.Cost, c.Pixels), c.Within);
    }
}

// The lengths expected are half the height times the projection's scale times the model's, over
// the clip w: 250 * 2.414 / 3 = 201.2 pixels for the first case.
TEST(DrawBudgetTest, AUnitLengthCoversThePixelsItsProjectionGivesIt) {
    // The eye distance away from the origin, looking at it, the model scaled by scale.
    const auto lookingFrom = [](double distance, double scale = 1) {
        // Column by column, as OpenGL has it: the last four are the translation, which the scale
        // leaves alone. A negative distance puts the origin behind the eye.
        return std::array<double, 16>{scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, 0, 0, -distance, 1};
    };
    const double n = 0.1, f = 100, cot = 1 / std::tan(M_PI / 8);  // a field of view of 45 degrees
    // The -1 makes the clip w the depth before the eye, hence the division by distance.
    const std::array<double, 16> perspective = {
        cot, 0, 0, 0, 0, cot, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    // Here w stays 1, so distance has no effect: 250 * 0.5 = 125.
    const std::array<double, 16> orthographic = {
        0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, -2 / (f - n), 0, 0, 0, -(f + n) / (f - n), 1};
    // clang-format off
    const struct { const char* What; std::array<double, 16> Modelview, Projection; int Height; double Pixels; } cases[] = {
        {"3 away, 500 high", lookingFrom(3), perspective, 500, 250 * cot / 3},
        {"twice as far", lookingFrom(6), perspective, 500, 125 * cot / 3},
        {"scaled up twice", lookingFrom(3, 2), perspective, 500, 500 * cot / 3},
        {"orthographic, 2 units high", lookingFrom(3), orthographic, 500, 125},
        {"behind the eye", lookingFrom(-3), perspective, 500, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_NEAR(PixelsAUnit(c.Modelview, c.Projection, c.Height), c.Pixels, 1e-9);
    }
}

}  // namespace
