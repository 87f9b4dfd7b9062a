// The ray against triangles (Möller and Trumbore's test) and against a cloud's points, from tables.
#include "RayHits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

TEST(RayHitsTest, RayTriangleFromATable) {
    const TVector3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    const struct {
        const char* What;
        TRay Ray;
        std::optional<double> T;
    } cases[] = {
        {"straight down onto its front", {{0.25, 0.25, 1}, {0, 0, -1}}, 1},
        {"straight up onto its back", {{0.25, 0.25, -1}, {0, 0, 1}}, 1},
        {"a longer direction, a shorter t", {{0.25, 0.25, 1}, {0, 0, -2}}, 0.5},
        {"aslant", {{0, 0, 5}, {0.2, 0.3, -5}}, 1},
        {"on an edge", {{0.5, 0, 1}, {0, 0, -1}}, 1},
        {"on the long edge", {{0.5, 0.5, 1}, {0, 0, -1}}, 1},
        {"on a corner", {{0, 1, 1}, {0, 0, -1}}, 1},
        {"from its plane", {{0.25, 0.25, 0}, {0, 0, -1}}, 0},
        {"beside the long edge", {{0.51, 0.5, 1}, {0, 0, -1}}, std::nullopt},
        {"beside a short edge", {{-0.01, 0.5, 1}, {0, 0, -1}}, std::nullopt},
        {"below a short edge", {{0.5, -0.01, 1}, {0, 0, -1}}, std::nullopt},
        {"behind the ray's origin", {{0.25, 0.25, -1}, {0, 0, -1}}, std::nullopt},
        {"along its plane", {{-1, 0.25, 0}, {1, 0, 0}}, std::nullopt},
        {"parallel to its plane", {{-1, 0.25, 1}, {1, 0, 0}}, std::nullopt},
    };
    for (const auto& c2 : cases) {
        SCOPED_TRACE(c2.What);
        const std::optional<double> t = RayTriangle(c2.Ray, a, b, c);
        ASSERT_EQ(t.has_value(), c2.T.has_value());
        if (t) {
            EXPECT_NEAR(*t, *c2.T, 1e-12);
        }
    }
    // A triangle that is a line, or a point, has no inside to hit.
    EXPECT_FALSE(RayTriangle({{1, 1, 1}, {0, 0, -1}}, {0, 0, 0}, {1, 1, 0}, {2, 2, 0}));
    EXPECT_FALSE(RayTriangle({{0, 0, 1}, {0, 0, -1}}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
    // Tiny triangles of a large model in the unit sphere are hit all the same.
    EXPECT_TRUE(RayTriangle({{1e-6, 1e-6, 1}, {0, 0, -1}}, {0, 0, 0}, {1e-5, 0, 0}, {0, 1e-5, 0}));
}

// Squares of two triangles each, one above the other at heights in shuffled order, as many as it
// takes to be shared among pieces: the ray down through them meets the highest first.
TEST(RayHitsTest, TheNearestOfManyTrianglesIsFoundWhicheverPieceHoldsIt) {
    constexpr std::size_t Squares = 60000;
    std::vector<std::size_t> order(Squares);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    for (std::size_t s = 0; s < Squares; ++s) {
        const float z = static_cast<float>(order[s]) / Squares;
        const auto first = static_cast<std::uint32_t>(positions.size() / 3);
        for (const auto& corner : {std::array<float, 2>{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            positions.insert(positions.end(), {corner[0], corner[1], z});
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    const std::size_t top =
        static_cast<std::size_t>(std::find(order.begin(), order.end(), Squares - 1) - order.begin());
    const std::size_t vertices = positions.size() / 3;
    const struct {
        const char* What;
        TRay Ray;
        std::size_t Triangle;  // of the top square
        double T;
    } cases[] = {
        {"down through its first triangle", {{0.5, -0.5, 3}, {0, 0, -1}}, 0, 3 - (Squares - 1.0) / Squares},
        {"down through its second", {{-0.5, 0.5, 3}, {0, 0, -1}}, 1, 3 - (Squares - 1.0) / Squares},
        {"up from below meets the lowest", {{0.5, -0.5, -2}, {0, 0, 1}}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::optional<TRayHit> hit =
            NearestTriangleHit(c.Ray, positions.data(), vertices, indices.data(), indices.size() / 3);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->T, c.T, 1e-6);
        const std::size_t square =
            c.Ray.Direction[2] < 0 ? top
                                   : static_cast<std::size_t>(std::find(order.begin(), order.end(), 0) - order.begin());
        EXPECT_EQ(hit->Triangle, 2 * square + c.Triangle);
    }
    EXPECT_FALSE(
        NearestTriangleHit({{1.5, 0, 3}, {0, 0, -1}}, positions.data(), vertices, indices.data(), indices.size() / 3))
        << "beside them all";
    // Corners beyond the vertices are skipped, not read.
    std::vector<std::uint32_t> broken = indices;
    broken[6 * top] = static_cast<std::uint32_t>(vertices);
    const std::optional<TRayHit> past =
        NearestTriangleHit(cases[0].Ray, positions.data(), vertices, broken.data(), broken.size() / 3);
    ASSERT_TRUE(past.has_value());
    EXPECT_NE(past->Triangle, 2 * top);
}

TEST(RayHitsTest, TrianglesOfTheVerticesInTurnAndTiesGoToTheFirst) {
    // Two copies of one triangle, then one nearer that the ray misses.
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                                          0, 0, 1, 0, 5, 5, 1, 6, 5, 1, 5, 6, 1};
    const std::optional<TRayHit> hit = NearestTriangleHit({{0.2, 0.2, 2}, {0, 0, -1}}, positions.data(), 9, nullptr, 3);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->Triangle, 0u);
    EXPECT_DOUBLE_EQ(hit->T, 2);
}

// A section's plane keeps one side: a hit on the other is not drawn, so it is passed over, and the
// hits counted are those of the side kept.
TEST(RayHitsTest, WhatTheKeptSideCutsAwayIsPassedOver) {
    // Two squares' halves, at z = 1 and z = 0, under a ray going down from z = 2.
    const std::vector<float> positions = {0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    const TRay ray{{0.2, 0.2, 2}, {0, 0, -1}};
    const TKeptSide below{0, 0, -1, 0.5};  // z <= 0.5
    const struct {
        const TKeptSide* Kept;
        double T;
        std::size_t Count;
    } cases[] = {{nullptr, 1, 2}, {&below, 2, 1}};
    for (const auto& c : cases) {
        const std::optional<TRayHit> hit = NearestTriangleHit(ray, positions.data(), 6, nullptr, 2, c.Kept);
        ASSERT_TRUE(hit.has_value());
        EXPECT_DOUBLE_EQ(hit->T, c.T);
        EXPECT_EQ(TriangleHitCount(ray, positions.data(), 6, nullptr, 2, c.Kept), c.Count);
    }
    const TKeptSide none{0, 0, -1, -5};  // z <= -5: nothing of them
    EXPECT_FALSE(NearestTriangleHit(ray, positions.data(), 6, nullptr, 2, &none));
    // A point cut away is no point near the cursor.
    const TMatrix4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<float> point = {0, 0, 0.25f};
    EXPECT_TRUE(NearestPointNear(identity, 100, 100, 50, 50, 5, point.data(), 1, &below));
    const TKeptSide above{0, 0, 1, -0.5};  // z >= 0.5
    EXPECT_FALSE(NearestPointNear(identity, 100, 100, 50, 50, 5, point.data(), 1, &above));
}

TEST(RayHitsTest, ThePointNearestTheEyeWithinTheRadius) {
    // An orthographic projection of the cube from -1 to 1 onto a 100 x 100 viewport: (x, y, z) shows at
    // window (50 + 50 x, 50 + 50 y), at depth (1 + z) / 2: nearer the eye with a lower z.
    const TMatrix4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<float> points = {
        0,     0,     0.5f,   // 0: under the cursor
        0.06f, 0,     -0.5f,  // 1: 3 pixels beside it, nearer
        0.2f,  0,     -0.9f,  // 2: 10 pixels off, nearer still
        0,     0,     -1.5f,  // 3: before the near plane
        0,     0.08f, 0.9f    // 4: 4 pixels off, farther
    };
    const struct {
        const char* What;
        double X, Y, Radius;
        std::optional<std::size_t> Point;
    } cases[] = {
        {"the nearer of two within five pixels", 50, 50, 5, 1},
        {"the one under the cursor within two", 50, 50, 2, 0},
        {"within the radius exactly", 50, 54, 4, 0},
        {"the far one alone near it", 50, 55, 1.5, 4},
        {"none near", 80, 80, 5, std::nullopt},
        {"a wide radius reaches the nearest", 50, 50, 12, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::optional<TPointHit> hit = NearestPointNear(identity, 100, 100, c.X, c.Y, c.Radius, points.data(), 5);
        ASSERT_EQ(hit.has_value(), c.Point.has_value());
        if (hit) {
            EXPECT_EQ(hit->Point, *c.Point);
        }
    }
    EXPECT_FALSE(NearestPointNear(identity, 0, 100, 50, 50, 5, points.data(), 5)) << "an empty viewport";
}

}  // namespace
