// Where the camera stands to frame a model, and which way a flat one is turned to face the eye.
#include "Framing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

TEST(FramingTest, TheSphereFillsTheTighterDirectionWithAMargin) {
    const struct {
        float Radius;
        int Width, Height;
    } cases[] = {{1, 870, 500}, {1, 500, 870}, {0.25f, 1000, 1000}, {3, 1, 2000}, {0, 870, 500}};
    for (const auto& c : cases) {
        const double distance = FramingDistance(c.Radius, c.Width, c.Height);
        const double radius = c.Radius > 0 ? c.Radius : 1;  // nothing to frame: the unit sphere
        ASSERT_GT(distance, radius) << "the eye is outside the sphere";
        // The outline's half-angle against the view's, in the tighter direction (1/3 across).
        const double tighter = std::min(1.0, static_cast<double>(c.Height) / c.Width) / 3;
        EXPECT_NEAR(std::tan(std::asin(radius / distance)) / tighter, 0.95, 1e-6) << c.Width << "x" << c.Height;
    }
}

TEST(FramingTest, AFlatModelFacesTheEyeAndTheUpAxisTurnsToTheTop) {
    const struct {
        TBox Box;
        std::array<float, 2> Angles;
    } faces[] = {
        {{{-1, -1, -1}, {1, 1, 1}}, {0, 0}},           // no side is thin
        {{{-1, -1, 0}, {1, 1, 0}}, {0, 0}},            // flat, facing the eye already
        {{{-1, 0, -1}, {1, 0, 1}}, {0, 90}},           // a floor: seen from above, not edge on
        {{{0, -1, -1}, {0, 1, 1}}, {-90, 0}},          // a wall across x: seen from its side
        {{{-1, -0.1f, -1}, {1, 0.1f, 1}}, {0, 90}},    // thin enough
        {{{-1, -0.3f, -1}, {1, 0.3f, 1}}, {0, 0}},     // not
        {{{-1, 0, 0}, {1, 0, 0}}, {0, 0}},             // a line along x: every side but one is thin
        {{{0, 0, 0}, {0, 0, 0}}, {0, 0}},              // a point
    };
    for (const auto& f : faces) EXPECT_EQ(FaceOnAngles(f.Box), f.Angles);

    const struct {
        const char* Text;
        std::array<int, 3> Up;  // the unit vector the axis named is, which must become +y
    } axes[] = {{"+X", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"+Y", {0, 1, 0}}, {"-Y", {0, -1, 0}},
                {"+Z", {0, 0, 1}}, {"-Z", {0, 0, -1}}};
    for (const auto& a : axes) {
        SCOPED_TRACE(a.Text);
        const auto up = ParseUpAxis(a.Text);
        ASSERT_TRUE(up.has_value());
        const TRotation r = UpRotation(*up);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(r[row][0] * a.Up[0] + r[row][1] * a.Up[1] + r[row][2] * a.Up[2], row == 1 ? 1 : 0);
        const int determinant = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                                r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                                r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        EXPECT_EQ(determinant, 1) << "a turn, not a mirror";
    }
    for (const char* bad : {"", "Z", "+W", "++Z", "+Z ", "up"}) EXPECT_FALSE(ParseUpAxis(bad).has_value()) << bad;
    // Z up, as scanners and Blender have it: the model's front (-y) faces the eye, its top is up.
    const TBox tall = Rotated({{-1, -0.5f, -2}, {1, 0.5f, 2}}, UpRotation(*ParseUpAxis("+Z")));
    EXPECT_EQ(tall.Low, (std::array<float, 3>{-1, -2, -0.5f}));
    EXPECT_EQ(tall.High, (std::array<float, 3>{1, 2, 0.5f}));
}

}  // namespace
