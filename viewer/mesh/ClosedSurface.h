// Whether a part's triangles close a surface: every edge of every triangle is run as often one way as
// the other by the triangles along it. The faces of such a surface that are turned away from an eye
// outside it are all hidden behind its others, so a renderer need not draw them.
#pragma once

#include "Model.h"
#include "ParallelFor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace closed_surface {

// A 64-bit hash of a value (SplitMix64's).
inline std::uint64_t Mix(std::uint64_t value) {
    std::uint64_t z = value + 0x9E3779B97F4A7C15;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

// Six times the volume a triangle spans with the origin, positive where its corners run
// counter-clockwise seen from the side away from the origin.
inline double SpannedVolume(const std::array<double, 3>& a, const std::array<double, 3>& b,
                            const std::array<double, 3>& c) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

}  // namespace closed_surface

// vertices: how many there are; triangles: how many, with corner(t, k) the index (below vertices) of
// corner k (0 to 2) of triangle t; position(v): vertex v's coordinates as std::array<double, 3>, in
// about the unit sphere (which sets what volume counts as none).
template <class Corner, class Position>
TSurface FindClosedSurface(std::size_t vertices, std::size_t triangles, const Corner& corner,
                           const Position& position) {
    using closed_surface::Mix;
    if (triangles == 0) return TSurface::Open;
    // Closed where each edge is run as often one way as the other: a sum over the edges of a hash of
    // the pair of vertices, added for a run from the lower to the higher and taken away for one back,
    // is then zero (for an open surface by a chance of one in 2^64).
    std::vector<std::uint64_t> sums(PieceCount(triangles), 0);
    ParallelFor(triangles, sums.size(), [&](std::size_t piece, std::size_t first, std::size_t end) {
        std::uint64_t sum = 0;
        for (std::size_t t = first; t < end; ++t)
            for (int k = 0; k < 3; ++k) {
                const std::uint64_t from = corner(t, k), to = corner(t, (k + 1) % 3);
                if (from < to)
                    sum += Mix(from << 32 | to);
                else
                    sum -= Mix(to << 32 | from);
            }
        sums[piece] = sum;
    });
    std::uint64_t sum = 0;
    for (std::uint64_t s : sums) sum += s;
    if (sum != 0) return TSurface::Open;

    // Which way the faces point: the volume each connected piece encloses, positive where its corners
    // run counter-clockwise seen from outside. Pieces that disagree make a surface with no one side
    // to leave out.
    std::vector<std::uint32_t> parent(vertices);
    for (std::uint32_t v = 0; v < vertices; ++v) parent[v] = v;
    const auto root = [&](std::uint32_t v) {
        while (parent[v] != v) v = parent[v] = parent[parent[v]];
        return v;
    };
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t a = root(corner(t, 0));
        parent[root(corner(t, 1))] = a;
        parent[root(corner(t, 2))] = a;
    }
    // Each triangle's share goes to its first corner, then each corner's to its piece.
    std::vector<double> volume(vertices, 0);
    for (std::size_t t = 0; t < triangles; ++t)
        volume[corner(t, 0)] +=
            closed_surface::SpannedVolume(position(corner(t, 0)), position(corner(t, 1)), position(corner(t, 2)));
    for (std::uint32_t v = 0; v < vertices; ++v)
        if (parent[v] != v) {
            volume[root(v)] += volume[v];
            volume[v] = 0;
        }
    // A piece of no volume (a sheet with its two sides as faces) shows one face wherever it is seen
    // from, whichever side is said to be outside.
    constexpr double Flat = 1e-12;
    bool outward = false, inward = false;
    for (double v : volume) {
        outward = outward || v > Flat;
        inward = inward || v < -Flat;
    }
    if (outward && inward) return TSurface::Open;
    return inward ? TSurface::ClosedInward : TSurface::ClosedOutward;
}

// positions: x, y, z of each vertex; triangles: three indices into them each, all in range.
inline TSurface FindClosedSurface(const std::vector<float>& positions, const std::vector<std::uint32_t>& triangles) {
    if (triangles.size() % 3 != 0) return TSurface::Open;
    return FindClosedSurface(
        positions.size() / 3, triangles.size() / 3, [&](std::size_t t, int k) { return triangles[3 * t + k]; },
        [&](std::uint32_t v) {
            const float* p = &positions[3 * std::size_t{v}];
            return std::array<double, 3>{p[0], p[1], p[2]};
        });
}
