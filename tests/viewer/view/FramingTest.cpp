// Where the camera stands to frame a model, which way it is seen first (a flat one turned to face the
// eye, any other from above and in front), and how what it covers from there fills the window.
#include "Framing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
        {{{-1, -1, -1}, {1, 1, 1}}, {0, 0}},         // no side is thin
        {{{-1, -1, 0}, {1, 1, 0}}, {0, 0}},          // flat, facing the eye already
        {{{-1, 0, -1}, {1, 0, 1}}, {0, 90}},         // a floor: seen from above, not edge on
        {{{0, -1, -1}, {0, 1, 1}}, {-90, 0}},        // a wall across x: seen from its side
        {{{-1, -0.1f, -1}, {1, 0.1f, 1}}, {0, 90}},  // thin enough
        {{{-1, -0.3f, -1}, {1, 0.3f, 1}}, {0, 0}},   // not
        {{{-1, 0, 0}, {1, 0, 0}}, {0, 0}},           // a line along x: every side but one is thin
        {{{0, 0, 0}, {0, 0, 0}}, {0, 0}},            // a point
    };
    for (const auto& f : faces) EXPECT_EQ(FaceOnAngles(f.Box), f.Angles);

    const struct {
        const char* Text;
        std::array<int, 3> Up;  // the unit vector the axis named is, which must become +y
    } axes[] = {{"+X", {1, 0, 0}},  {"-x", {-1, 0, 0}}, {"+Y", {0, 1, 0}},
                {"-Y", {0, -1, 0}}, {"+Z", {0, 0, 1}},  {"-Z", {0, 0, -1}}};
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

// The eye's frame of a point of the model: x right, y up, z towards the eye.
std::array<double, 3> Apply(const TMatrix3& m, const std::array<double, 3>& p) {
    std::array<double, 3> out{};
    for (int row = 0; row < 3; ++row) out[row] = m[row][0] * p[0] + m[row][1] * p[1] + m[row][2] * p[2];
    return out;
}

TEST(FramingTest, ASolidIsSeenFromAboveAndInFrontWithItsUpAxisUprightAndAFlatOneFaceOn) {
    const TBox cube{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    EXPECT_EQ(FirstViewAngles(cube), (TViewAngles{-40, 0, 30}));
    // Flat ones as FaceOnAngles has them, without a turn.
    EXPECT_EQ(FirstViewAngles({{-1, 0, -1}, {1, 0, 1}}), (TViewAngles{0, 0, 90}));
    EXPECT_EQ(FirstViewAngles({{0, -1, -1}, {0, 1, 1}}), (TViewAngles{0, -90, 0}));
    EXPECT_EQ(FirstViewAngles({{-1, -1, -0.1f}, {1, 1, 0.1f}}), (TViewAngles{0, 0, 0}));
    EXPECT_EQ(FirstViewAngles({{0, 0, 0}, {0, 0, 0}}), (TViewAngles{0, 0, 0}));
    EXPECT_FALSE(IsFlat({{-1, -0.3f, -1}, {1, 0.3f, 1}}));
    EXPECT_TRUE(IsFlat({{-1, -0.1f, -1}, {1, 0.1f, 1}}));

    // Whichever axis is up, in the model's own terms: its up, its front (+z, or -y where z is up, as
    // UpRotation turns it) and its right side.
    const struct {
        const char* Up;
        std::array<double, 3> Top, Front, Right;
    } axes[] = {
        {"+Y", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"+Z", {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
        {"-Z", {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"+X", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const auto& a : axes) {
        SCOPED_TRACE(a.Up);
        const TRotation up = UpRotation(*ParseUpAxis(a.Up));
        const TMatrix3 toEye = EyeRotation(FirstViewAngles(cube), up);
        const auto top = Apply(toEye, a.Top), front = Apply(toEye, a.Front), right = Apply(toEye, a.Right);
        EXPECT_NEAR(top[0], 0, 1e-12) << "upright: the up axis stays in the screen's vertical";
        EXPECT_GT(top[1], 0.8) << "and points up";
        EXPECT_NEAR(top[2], 0.5, 1e-9) << "the top seen from 30 degrees above";
        EXPECT_GT(front[2], 0.5) << "the front faces the eye";
        EXPECT_GT(right[2], 0.4) << "and the right side beside it";
        EXPECT_GT(right[0], front[0] + 1) << "right of the front";
    }
    // A flat floor, from above: the same rotation as the view form's angles alone.
    const TMatrix3 floor = EyeRotation(FirstViewAngles({{-1, 0, -1}, {1, 0, 1}}), UpRotation({}));
    EXPECT_NEAR(Apply(floor, {0, 1, 0})[2], 1, 1e-12);
}

// A client area's half-view tangents with the fit's margin, across and up.
std::array<double, 2> Tangents(int width, int height) { return {0.95 / 3, 0.95 / 3 * height / width}; }

TEST(FramingTest, WhatTheModelCoversFillsTheTighterDirectionAndIsCentredInBoth) {
    const TBox unit{{-1, -1, -1}, {1, 1, 1}};
    const TBox cube{{-0.577f, -0.577f, -0.577f}, {0.577f, 0.577f, 0.577f}};
    std::vector<float> cubeCorners;
    for (int corner = 0; corner < 8; ++corner)
        for (int i = 0; i < 3; ++i) cubeCorners.push_back(corner >> i & 1 ? 0.577f : -0.577f);
    // A bar along x off the centre, and a tetrahedron of no symmetry: their outlines are centred by
    // the pans.
    const std::vector<float> bar = {0.2f, -0.1f, 0, 0.9f, -0.1f, 0, 0.2f, 0.1f, 0.05f, 0.9f, 0.1f, 0.05f};
    const std::vector<float> tetrahedron = {-0.7f, -0.5f, -0.3f, 0.6f, -0.4f, 0.1f, 0, 0.8f, 0.2f, 0.1f, -0.2f, 0.9f};
    const TRotation plain = UpRotation({}), zUp = UpRotation(*ParseUpAxis("+Z"));
    const TMatrix3 quarter = EyeRotation(FirstViewAngles(cube), plain);
    const TMatrix3 quarterZUp = EyeRotation(FirstViewAngles(cube), zUp);
    const TMatrix3 faceOn = EyeRotation({}, plain);
    const struct {
        const char* What;
        const std::vector<float>* Points;
        TMatrix3 ToEye;
        int Width, Height;
    } cases[] = {
        {"a cube from the first view, wide", &cubeCorners, quarter, 870, 500},
        {"a cube from the first view, tall", &cubeCorners, quarter, 500, 870},
        {"a cube from the first view, square", &cubeCorners, quarter, 1000, 1000},
        {"a cube, z up", &cubeCorners, quarterZUp, 870, 500},
        {"a bar off the centre, face on", &bar, faceOn, 870, 500},
        {"a bar off the centre, tall", &bar, faceOn, 300, 2000},
        {"a tetrahedron from the first view", &tetrahedron, quarter, 870, 500},
        {"a tetrahedron, a narrow strip", &tetrahedron, quarterZUp, 2000, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TFootprint footprint(c.ToEye);
        ASSERT_TRUE(footprint.Empty());
        footprint.Add(c.Points->data(), c.Points->size() / 3, unit);
        ASSERT_FALSE(footprint.Empty());
        const TFit fit = footprint.Fit(c.Width, c.Height);
        const std::array<double, 2> t = Tangents(c.Width, c.Height);
        const double pans[2] = {fit.PanX, fit.PanY};
        // Each point's place on the screen in shares of the margin's half-extent, across and up.
        std::array<double, 2> lowest{1e9, 1e9}, highest{-1e9, -1e9};
        for (std::size_t p = 0; p < c.Points->size(); p += 3) {
            const auto eye = Apply(c.ToEye, {(*c.Points)[p], (*c.Points)[p + 1], (*c.Points)[p + 2]});
            ASSERT_GT(fit.Distance - eye[2], 0.1) << "the eye is in front of every point";
            for (int axis = 0; axis < 2; ++axis) {
                const double at = (eye[axis] + pans[axis]) / (t[axis] * (fit.Distance - eye[2]));
                lowest[axis] = std::min(lowest[axis], at);
                highest[axis] = std::max(highest[axis], at);
            }
        }
        for (int axis = 0; axis < 2; ++axis) {
            SCOPED_TRACE(axis == 0 ? "across" : "up");
            EXPECT_LE(highest[axis], 1 + 1e-6) << "inside the margin";
            EXPECT_GE(lowest[axis], -1 - 1e-6) << "inside the margin";
            EXPECT_NEAR(highest[axis], -lowest[axis], 2e-3) << "centred";
        }
        // The tighter direction filled to the margin, but for the fan's rounding up.
        EXPECT_GT(std::max(highest[0] - lowest[0], highest[1] - lowest[1]), 2 * 0.997);
    }
}

TEST(FramingTest, ThePointsOfTheBulkAloneAreFramedAndNothingIsTheUnitSphere) {
    // A square face on and a stray point far out of the bulk's box: framed as the square alone.
    const TBox bulk{{-0.7f, -0.7f, 0}, {0.7f, 0.7f, 0}};
    const std::vector<float> square = {-0.7f, -0.7f, 0, 0.7f, -0.7f, 0, -0.7f, 0.7f, 0, 0.7f, 0.7f, 0};
    std::vector<float> strayed = square;
    strayed.insert(strayed.end(), {0.7f, 0.7f, 40, std::nanf(""), 0, 0});
    const TMatrix3 faceOn = EyeRotation({}, UpRotation({}));
    TFootprint alone(faceOn), withStray(faceOn);
    alone.Add(square.data(), 4, bulk);
    withStray.Add(strayed.data(), strayed.size() / 3, bulk);
    const TFit fit = alone.Fit(870, 500), strayFit = withStray.Fit(870, 500);
    EXPECT_EQ(fit.Distance, strayFit.Distance);
    // Symmetric: no pan, not even rounding's, so that V prints pan=0,0.
    EXPECT_EQ(fit.PanX, 0);
    EXPECT_EQ(fit.PanY, 0);
    // Up is tighter at 870x500: the square's top edge at the margin.
    EXPECT_NEAR(0.7 / fit.Distance, Tangents(870, 500)[1], 2e-3 * Tangents(870, 500)[1]);
    // Closer than the sphere about it would let the eye come.
    EXPECT_LT(fit.Distance, FramingDistance(1, 870, 500));

    // A box's corners are its points.
    TFootprint corners(faceOn), points(faceOn);
    corners.AddCorners(bulk);
    points.Add(square.data(), 4, bulk);
    EXPECT_EQ(corners.Fit(400, 300).Distance, points.Fit(400, 300).Distance);

    // Nothing, or nothing inside the box: the unit sphere.
    TFootprint none(faceOn);
    none.Add(strayed.data() + 12, 2, bulk);
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.Fit(870, 500).Distance, FramingDistance(1, 870, 500));
    EXPECT_EQ(none.Fit(870, 500).PanX, 0);
}

}  // namespace
