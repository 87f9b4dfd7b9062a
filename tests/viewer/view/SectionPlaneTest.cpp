// The section's plane in the file's frame: read from --section, stepped through the model by [ and ]
// and its C key, taken into the frame the model is drawn in, and said in the view.
#include "SectionPlane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SectionPlaneTest, ThePlaneOfTheOptionIsReadInTheFilesFrame) {
    const struct {
        const char* Text;
        std::array<double, 3> Normal;
        double Offset;
        int Axis;
    } cases[] = {
        {"x=12.5", {1, 0, 0}, -12.5, 0},
        {"Y=-3", {0, 1, 0}, 3, 1},
        {"z=1e2", {0, 0, 1}, -100, 2},
        {"z=+4", {0, 0, 1}, -4, 2},
        {"x=0", {1, 0, 0}, 0, 0},
        // Four numbers: a x + b y + c z + d = 0, kept where it is <= 0; the plane of an axis is one.
        {"1,0,0,-5", {1, 0, 0}, -5, 0},
        {"0,0,2,4", {0, 0, 1}, 2, 2},
        {"3,4,0,10", {0.6, 0.8, 0}, 2, -1},
        {"-1,0,0,5", {-1, 0, 0}, 5, -1},
        {"0,-0,1,-1.5", {0, 0, 1}, -1.5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto plane = ParseSectionPlane(c.Text);
        ASSERT_TRUE(plane.has_value());
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(plane->Normal[i], c.Normal[i], 1e-15);
        EXPECT_NEAR(plane->Offset, c.Offset, 1e-15);
        EXPECT_EQ(plane->Axis, c.Axis);
    }
    EXPECT_EQ(ParseSectionPlane("x=5"), ParseSectionPlane("1,0,0,-5"));
}

TEST(SectionPlaneTest, AnythingElseIsRefused) {
    for (const char* text : {"",        "x",      "x=",     "=5",          "w=1",       "x=abc",   "x=1mm",
                             "x= 1",    " x=1",   "x=inf",  "x=nan",       "xy=1",      "1,2,3",   "1,2,3,4,5",
                             "0,0,0,1", "1,,0,0", "1,0,0,", "1e400,0,0,0", "1,0,0,nan", "1;0;0;0", "x=1,2"})
        EXPECT_FALSE(ParseSectionPlane(text).has_value()) << "'" << text << "'";
}

// The drawn frame's point q is the file's centre + radius q: the clip equation at q is minus the
// plane's own value at that point of the file, kept (>= 0) exactly where a x + b y + c z + d <= 0.
TEST(SectionPlaneTest, TheClipEquationIsThePlaneMovedIntoTheUnitSphere) {
    const std::array<double, 3> centre{30, -20, 7};
    const double radius = 12.5;
    const TSectionPlane planes[] = {AxisPlane(0, 33), AxisPlane(1, -20), AxisPlane(2, 0),
                                    *ParseSectionPlane("3,4,0,10"), *ParseSectionPlane("-1,2,-2,40")};
    const std::array<double, 3> points[] = {{0, 0, 0}, {1, 0, 0}, {-0.5, 0.25, 0.75}, {0.1, -0.9, 0.3}};
    for (const TSectionPlane& plane : planes)
        for (const auto& q : points) {
            const std::array<double, 4> equation = ClipEquation(plane, centre, radius);
            double clip = equation[3], file = plane.Offset;
            for (std::size_t i = 0; i < 3; ++i) {
                clip += equation[i] * q[i];
                file += plane.Normal[i] * (centre[i] + radius * q[i]);
            }
            EXPECT_NEAR(clip, -file, 1e-12) << plane.Offset << " at " << q[0] << "," << q[1] << "," << q[2];
        }
    // x = 33 keeps the file's x = 30 (the centre) and cuts away x = 42.5 (a radius along x).
    const auto equation = ClipEquation(AxisPlane(0, 33), centre, radius);
    EXPECT_GT(equation[3], 0);
    EXPECT_LT(equation[0] + equation[3], 0);
}

TEST(SectionPlaneTest, StepsAreAFiftiethOfTheModelAndStayWithinIt) {
    const TFileBox box{{0, -10, 5}, {100, 10, 5}};
    const TSectionPlane oblique = *ParseSectionPlane("3,4,0,0");  // reaches from -8 to 68 over the box
    const struct {
        TSectionPlane From;
        double Steps, To;
    } cases[] = {
        {AxisPlane(0, 50), 1, 52},   {AxisPlane(0, 50), -1, 48},   {AxisPlane(0, 50), 3, 56},
        {AxisPlane(0, 50), 30, 100}, {AxisPlane(0, 50), -30, 0},   {AxisPlane(1, 0), 1, 0.4},
        {AxisPlane(1, 0), -2, -0.8}, {oblique, 1, 1.52},           {oblique, -10, -8},
        {AxisPlane(0, 150), 1, 150}, {AxisPlane(0, 150), -1, 148},  // given beyond: only back towards it
        {AxisPlane(0, -7), -1, -7},  {AxisPlane(0, -7), 2, -3},    {AxisPlane(2, 5), 1, 5},
        {AxisPlane(2, 5), -1, 5},  // flat along z: kept where it is
    };
    for (const auto& c : cases) {
        const TSectionPlane moved = MovedPlane(c.From, box, c.Steps);
        EXPECT_NEAR(PlanePosition(moved), c.To, 1e-12) << PlanePosition(c.From) << " by " << c.Steps;
        EXPECT_EQ(moved.Normal, c.From.Normal);
        EXPECT_EQ(moved.Axis, c.From.Axis);
    }
}

TEST(SectionPlaneTest, CGoesAcrossXYAndZThroughTheCentreAndThenOff) {
    const TFileBox box{{0, 20, -6}, {10, 40, -2}};
    std::optional<TSectionPlane> section;
    const TSectionPlane expected[] = {AxisPlane(0, 5), AxisPlane(1, 30), AxisPlane(2, -4)};
    for (const TSectionPlane& next : expected) {
        section = NextSection(section, box);
        ASSERT_TRUE(section.has_value());
        EXPECT_EQ(*section, next);
    }
    EXPECT_FALSE(NextSection(section, box).has_value()) << "the fourth C takes it off";
    // A plane moved along x goes on to y through the centre; a plane of the option across no axis, off.
    EXPECT_EQ(NextSection(AxisPlane(0, 9), box), AxisPlane(1, 30));
    EXPECT_FALSE(NextSection(ParseSectionPlane("3,4,0,0"), box).has_value());
}

TEST(SectionPlaneTest, TheTextSaysWhereThePlaneIsToATenthOfAStep) {
    const TFileBox box{{0, 0, 0}, {100, 1, 5000}};
    const struct {
        TSectionPlane Plane;
        const char* Units;
        const char* Text;
    } cases[] = {
        {AxisPlane(0, 12.5), "mm", "section x = 12.5 mm"},  // steps of 2: to 0.2
        {AxisPlane(0, 12.54), "mm", "section x = 12.5 mm"},
        {AxisPlane(0, 50), "", "section x = 50"},
        {AxisPlane(1, 0.52000000001), "", "section y = 0.52"},  // steps of 0.02: to 0.002
        {AxisPlane(1, 0.5), "in", "section y = 0.5 in"},
        {AxisPlane(1, -1e-17), "", "section y = 0"},
        {AxisPlane(2, 2512.3), "m", "section z = 2512 m"},  // steps of 100: whole units
        {*ParseSectionPlane("3,4,0,-15"), "", "section 0.6x + 0.8y = 3"},
        {*ParseSectionPlane("-1,0,0,5"), "cm", "section -x = -5 cm"},
        {*ParseSectionPlane("0,-3,4,0"), "", "section -0.6y + 0.8z = 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(SectionText(c.Plane, box, c.Units), c.Text);
}

TEST(SectionPlaneTest, TheOverlaySaysItAtTheBottomRightCorner) {
    const TFileBox box{{0, 0, 0}, {100, 100, 100}};
    EXPECT_TRUE(SectionOverlay(std::nullopt, box, "mm", 1, 870, 500).empty());
    for (const float scale : {1.0f, 2.0f}) {
        const std::vector<TOverlayText> lines = SectionOverlay(AxisPlane(0, 12.5), box, "mm", scale, 870, 500);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Text, "section x = 12.5 mm");
        EXPECT_EQ(lines[0].Anchor, TOverlayText::TAnchor::BottomRight);
        EXPECT_FLOAT_EQ(lines[0].X, 870 - 10 * scale);
        EXPECT_FLOAT_EQ(lines[0].Y, 500 - 10 * scale);
    }
}

}  // namespace
