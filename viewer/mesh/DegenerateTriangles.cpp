/*
 * Tests triangles for area and compacts a mesh's index list in place to those that pass. The
 * compaction runs in two stages, first within each piece in parallel, then across the pieces in
 * sequence, and both keep the triangles' order.
 */
#include "DegenerateTriangles.h"

#include "ParallelFor.h"

#include <cstring>
#include <vector>

namespace {

constexpr double SmallestSine = 1e-12;

// Whether triangle t of the mesh has an area.
bool TriangleHasArea(const TReadMesh& mesh, std::size_t t) {
    const std::uint32_t* corner = &mesh.Indices[3 * t];
    // Repeated indices are settled without reading positions; different vertices at the same place
    // are left to HasArea.
    if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2]) return false;
    const float* p = mesh.Positions.data();
    return HasArea(&p[3 * std::size_t{corner[0]}], &p[3 * std::size_t{corner[1]}], &p[3 * std::size_t{corner[2]}]);
}

}  // namespace

bool HasArea(const float* a, const float* b, const float* c) {
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = static_cast<double>(b[i]) - a[i];
        v[i] = static_cast<double>(c[i]) - a[i];
    }
    const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
    // Squared lengths spare the roots and a division, and make the test independent of the
    // triangle's size.
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // |u x v| = |u| |v| sin: where a side has no length, both are 0.
    return x * x + y * y + z * z > SmallestSine * SmallestSine * uu * vv;
}

bool HasTriangleWithArea(const TReadMesh& mesh) {
    if (mesh.Primitive != TPrimitive::Triangles) return false;
    for (std::size_t t = 0; t < mesh.Indices.size() / 3; ++t)
        if (TriangleHasArea(mesh, t)) return true;
    return false;
}

std::size_t LeaveOutTrianglesWithoutArea(TReadMesh& mesh) {
    if (mesh.Primitive != TPrimitive::Triangles || mesh.Motion.Skinned()) return 0;
    const std::size_t triangles = mesh.Indices.size() / 3;
    if (triangles == 0) return 0;
    // Each piece moves its kept triangles to the start of its own range, then the pieces' kept
    // triangles are moved down after one another, in order.
    const std::size_t pieces = PieceCount(triangles);
    std::vector<std::size_t> kept(pieces, 0);
    ParallelFor(triangles, pieces, [&](std::size_t piece, std::size_t first, std::size_t end) {
        std::uint32_t* to = &mesh.Indices[3 * first];
        for (std::size_t t = first; t < end; ++t) {
            if (!TriangleHasArea(mesh, t)) continue;
            // The write position never passes t, so only triangles already tested are overwritten.
            if (to != &mesh.Indices[3 * t]) std::memmove(to, &mesh.Indices[3 * t], 3 * sizeof(std::uint32_t));
            to += 3;
        }
        kept[piece] = static_cast<std::size_t>(to - &mesh.Indices[3 * first]) / 3;
    });
    std::size_t next = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        // Must be the start ParallelFor gave the piece, as its kept triangles were gathered there:
        // 10 triangles in 3 pieces start at 0, 3 and 6.
        const std::size_t first = triangles * piece / pieces;
        // Going up through the pieces keeps next at or below first, so no later piece is
        // overwritten; the two ranges may overlap, hence memmove.
        if (next != first && kept[piece] > 0)
            std::memmove(&mesh.Indices[3 * next], &mesh.Indices[3 * first], 3 * sizeof(std::uint32_t) * kept[piece]);
        next += kept[piece];
    }
    const std::size_t left = triangles - next;
    mesh.Indices.resize(3 * next);
    // Reallocates only where over half the capacity would lie idle.
    if (left > 0 && mesh.Indices.capacity() > 2 * mesh.Indices.size()) mesh.Indices.shrink_to_fit();
    return left;
}
