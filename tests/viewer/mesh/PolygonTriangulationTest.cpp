// The triangles of polygon faces: whatever the polygon's shape, turning sense and plane, count - 2
// triangles that cover it exactly, each inside it and turning its way.
#include "PolygonTriangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

struct Point {
    double X, Y;
};
using Polygon = std::vector<Point>;

// Twice the signed area: positive counter-clockwise.
double Area(const Polygon& polygon) {
    double area = 0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const Point& a = polygon[k];
        const Point& b = polygon[(k + 1) % polygon.size()];
        area += a.X * b.Y - a.Y * b.X;
    }
    return area;
}

// Whether p is inside the polygon (by the crossings of a ray to its right).
bool Inside(const Polygon& polygon, const Point& p) {
    bool inside = false;
    for (std::size_t k = 0, j = polygon.size() - 1; k < polygon.size(); j = k++) {
        const Point& a = polygon[k];
        const Point& b = polygon[j];
        if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
    }
    return inside;
}

// A comb: a bar along the bottom with teeth up from it, the gaps between them as deep as the teeth.
Polygon Comb(int teeth) {
    Polygon comb{{0, 0}, {2.0 * teeth, 0}};
    for (int t = teeth - 1; t >= 0; --t)
        comb.insert(comb.end(), {{2.0 * t + 1.5, 5}, {2.0 * t + 0.5, 5}, {2.0 * t, 1}});
    comb.back() = {0, 5};
    return comb;
}

// A star of the given points, its corners alternately at radius 1 and inner.
Polygon Star(int points, double inner) {
    Polygon star;
    for (int k = 0; k < 2 * points; ++k) {
        const double angle = M_PI * k / points, radius = k % 2 == 0 ? 1 : inner;
        star.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return star;
}

// A spiral arm: out along one side of a strip that winds about the middle, and back along the other.
Polygon Spiral(int corners) {
    Polygon outside, inside;
    for (int k = 0; k < corners; ++k) {
        const double angle = 0.3 * k, radius = 1 + 0.2 * angle;
        outside.push_back({(radius + 0.5) * std::cos(angle), (radius + 0.5) * std::sin(angle)});
        inside.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    Polygon spiral(inside.rbegin(), inside.rend());
    spiral.insert(spiral.begin(), outside.begin(), outside.end());
    return spiral;
}

// A circle whose corners are at radii from 1 to 1.3 in no order.
Polygon Jagged(int corners) {
    Polygon jagged;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2 * M_PI * k / corners, radius = 1 + 0.3 * ((k * 7919) % 13) / 13.0;
        jagged.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return jagged;
}

// The polygon's corners in 3D: in the plane z = 0, or moved far off and turned about two axes.
std::vector<float> Positions(const Polygon& polygon, bool tilted) {
    std::vector<float> positions;
    const double a = 0.7, b = 1.1;
    for (const Point& p : polygon) {
        if (!tilted) {
            positions.insert(positions.end(), {static_cast<float>(p.X), static_cast<float>(p.Y), 0});
            continue;
        }
        // About x by a, then about z by b.
        const double x = p.X, y = p.Y * std::cos(a), z = p.Y * std::sin(a);
        positions.insert(positions.end(),
                         {static_cast<float>(x * std::cos(b) - y * std::sin(b) + 30),
                          static_cast<float>(x * std::sin(b) + y * std::cos(b) - 20), static_cast<float>(z + 10)});
    }
    return positions;
}

std::vector<std::uint32_t> Triangulated(const Polygon& polygon, bool tilted) {
    const std::vector<float> positions = Positions(polygon, tilted);
    // The corners name their vertices backwards, so that corner numbers and vertex numbers differ.
    std::vector<std::uint32_t> vertexOf(polygon.size());
    std::vector<float> stored(positions.size());
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        vertexOf[k] = static_cast<std::uint32_t>(polygon.size() - 1 - k);
        std::copy_n(&positions[3 * k], 3, &stored[3 * vertexOf[k]]);
    }
    std::vector<std::uint32_t> triangles(3 * (polygon.size() - 2), ~0u);
    TriangulatePolygon(stored.data(), vertexOf.data(), polygon.size(), triangles.data());
    return triangles;
}

Polygon Reversed(Polygon polygon) {
    std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

TEST(PolygonTriangulationTest, TrianglesCoverThePolygonExactlyEachInsideItAndTurningItsWay) {
    // clang-format off
    const struct {
        const char* What;
        Polygon Corners;
    } cases[] = {
        {"a square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"an L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"a concave quad", {{0, 0}, {2, 0}, {0.5, 0.5}, {0, 2}}},
        {"an arrow", {{0, 0}, {3, 1}, {0, 2}, {1, 1}}},
        {"a comb", Comb(4)},
        {"a comb large enough for the z-order curve", Comb(300)},
        {"a star", Star(5, 0.4)},
        {"a star of many points", Star(200, 0.8)},
        {"a spiral", Spiral(150)},
        {"a circle of jagged edge", Jagged(5000)},
        {"an L with corners on its edges", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1.5, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}}},
        {"a square with corners on its edges", {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0, 1}}},
        {"an L with corners twice", {{0, 0}, {2, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}},
        {"a comb with corners twice", [] { Polygon c = Comb(3); c.insert(c.begin() + 4, c[4]); c.insert(c.begin() + 9, c[9]); return c; }()},
    };
    // clang-format on
    for (const auto& c : cases)
        for (const bool clockwise : {false, true})
            for (const bool tilted : {false, true}) {
                SCOPED_TRACE(std::string(c.What) + (clockwise ? ", clockwise" : "") + (tilted ? ", tilted" : ""));
                const Polygon polygon = clockwise ? Reversed(c.Corners) : c.Corners;
                const std::vector<std::uint32_t> triangles = Triangulated(polygon, tilted);
                const double area = Area(polygon), sense = area > 0 ? 1 : -1;
                double sum = 0;
                std::vector<bool> used(polygon.size());
                for (std::size_t t = 0; t < triangles.size(); t += 3) {
                    ASSERT_LT(triangles[t], polygon.size());
                    ASSERT_LT(triangles[t + 1], polygon.size());
                    ASSERT_LT(triangles[t + 2], polygon.size());
                    const Polygon triangle = {polygon[triangles[t]], polygon[triangles[t + 1]],
                                              polygon[triangles[t + 2]]};
                    for (int i = 0; i < 3; ++i) used[triangles[t + i]] = true;
                    const double part = Area(triangle) * sense;
                    EXPECT_GE(part, -1e-6 * std::abs(area)) << "triangle " << t / 3 << " turns the other way";
                    sum += part;
                    if (part < 1e-6 * std::abs(area)) continue;  // on a line: no inside to test
                    const Point middle = {(triangle[0].X + triangle[1].X + triangle[2].X) / 3,
                                          (triangle[0].Y + triangle[1].Y + triangle[2].Y) / 3};
                    EXPECT_TRUE(Inside(polygon, middle)) << "triangle " << t / 3 << " is outside";
                }
                // Inside and of the polygon's area together, the triangles cannot overlap.
                EXPECT_NEAR(sum, std::abs(area), 1e-5 * std::abs(area));
                EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "a corner is left out";
            }
}

TEST(PolygonTriangulationTest, AConvexPolygonIsAFanAboutItsFirstCorner) {
    const Polygon hexagon = {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}};
    for (const bool tilted : {false, true}) {
        EXPECT_EQ(Triangulated(hexagon, tilted), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}));
        EXPECT_EQ(Triangulated(Reversed(hexagon), tilted),
                  (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}));
    }
}

TEST(PolygonTriangulationTest, WhatHasNoInsideIsStillCountMinusTwoTrianglesOfItsCorners) {
    const double nan = std::nan("");
    const struct {
        const char* What;
        Polygon Corners;
    } cases[] = {
        {"a bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
        {"a pentagram", {{1, 0}, {-0.81, 0.59}, {0.31, -0.95}, {0.31, 0.95}, {-0.81, -0.59}}},
        {"a figure of eight that crosses itself", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, -1}, {3, -1}, {3, 2}, {0, 2}}},
        {"corners on a line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 0}}},
        {"one point", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {"a corner that is not a number", {{0, 0}, {2, 0}, {nan, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"an arrow gone round a thousand times",
         [] {
             Polygon arrow;
             for (int k = 0; k < 1000; ++k) arrow.insert(arrow.end(), {{0, 0}, {3, 1}, {0, 2}, {1, 1}});
             return arrow;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::vector<std::uint32_t> triangles = Triangulated(c.Corners, false);
        std::vector<bool> used(c.Corners.size());
        for (std::uint32_t corner : triangles) {
            ASSERT_LT(corner, c.Corners.size());
            used[corner] = true;
        }
        EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "a corner is left out";
    }
}

}  // namespace
