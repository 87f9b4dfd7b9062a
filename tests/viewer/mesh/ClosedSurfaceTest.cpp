// Which triangle meshes close a surface, and which side of it their front faces are on.
#include "ClosedSurface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Builds index lists over one shared set of vertices by turning, shifting and joining a
// tetrahedron's faces, then checks what FindClosedSurface answers for each. The helpers take their
// list by value, so the base list stays unchanged between cases.
TEST(ClosedSurfaceTest, ClosedWhereEveryEdgeRunsBothWaysFacingTheWayItsPiecesAgree) {
    // A tetrahedron whose corners run counter-clockwise seen from outside, and a second one beside it.
    const std::vector<float> positions = {0,     0, 0, 0.5f,  0, 0, 0,     0.5f, 0, 0,     0, 0.5f,
                                          -0.5f, 0, 0, -0.1f, 0, 0, -0.5f, 0.4f, 0, -0.5f, 0, 0.4f};
    // The slanted face {1, 2, 3} must stay last, since the open mesh is made by dropping the final
    // three indices.
    const std::vector<std::uint32_t> outward = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    // Swapping two corners reverses a triangle's winding: {0, 2, 1} becomes {0, 1, 2}.
    const auto turned = [](std::vector<std::uint32_t> triangles) {
        for (std::size_t t = 0; t < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
        return triangles;
    };
    // The second tetrahedron's corners are vertices 4 to 7 in the same order, so {0, 2, 1} becomes
    // {4, 6, 5}.
    const auto moved = [](std::vector<std::uint32_t> triangles) {
        for (std::uint32_t& index : triangles) index += 4;
        return triangles;
    };
    const auto joined = [](std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::uint32_t> open(outward.begin(), outward.end() - 3);
    // Turned, this face runs 1 to 3 just as {0, 1, 3} does, so that edge never runs back.
    const std::vector<std::uint32_t> oneTurned = joined(open, {1, 3, 2});
    const struct {
        const char* What;
        std::vector<std::uint32_t> Triangles;
        // Paired edges alone don't suffice: pieces facing apart are Open, while the sheet,
        // enclosing no volume, counts as outward.
        TSurface Expected;
    } cases[] = {
        {"closed, facing out", outward, TSurface::ClosedOutward},
        {"closed, facing in", turned(outward), TSurface::ClosedInward},
        {"a face missing", open, TSurface::Open},
        {"one face turned", oneTurned, TSurface::Open},
        {"a face given twice", joined(outward, {1, 2, 3}), TSurface::Open},
        {"two pieces facing out", joined(outward, moved(outward)), TSurface::ClosedOutward},
        {"two pieces facing in", joined(turned(outward), moved(turned(outward))), TSurface::ClosedInward},
        {"two pieces facing apart", joined(outward, moved(turned(outward))), TSurface::Open},
        {"a sheet with both sides as faces", {0, 1, 2, 0, 2, 1}, TSurface::ClosedOutward},
        {"nothing", {}, TSurface::Open},
    };
    for (const auto& c : cases) EXPECT_EQ(FindClosedSurface(positions, c.Triangles), c.Expected) << c.What;
}

}  // namespace
