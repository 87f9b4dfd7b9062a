#include "ClosedSurface.h"


namespace {

// A 64-bit hash of a value (SplitMix64's).
std::uint64_t Mix(std::uint64_t value) {
    std::uint64_t z = value + 0x9E3779B97F4A7C15;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

// Six times the volume a triangle spans with the origin, positive where its corners run
// counter-clockwise seen from the side away from the origin.
double SpannedVolume(const float* a, const float* b, const float* c) {
    return double{a[0]} * (double{b[1]} * c[2] - double{b[2]} * c[1]) +
           double{a[1]} * (double{b[2]} * c[0] - double{b[0]} * c[2]) +
           double{a[2]} * (double{b[0]} * c[1] - double{b[1]} * c[0]);
}

// Which way the faces of a closed surface point: the volume each connected piece encloses, positive
// where its corners run counter-clockwise seen from outside. Pieces that disagree make a surface
// with no one side to leave out.
TSurface FacingOf(const std::vector<float>& positions, const std::vector<std::uint32_t>& triangles) {
    const std::size_t vertices = positions.size() / 3;
    std::vector<std::uint32_t> parent(vertices);
    for (std::uint32_t v = 0; v < vertices; ++v) parent[v] = v;
    const auto root = [&](std::uint32_t v) {
        while (parent[v] != v) v = parent[v] = parent[parent[v]];
        return v;
    };
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const std::uint32_t a = root(triangles[t]);
        parent[root(triangles[t + 1])] = a;
        parent[root(triangles[t + 2])] = a;
    }
    // Each triangle's share goes to its first corner, then each corner's to its piece.
    std::vector<double> volume(vertices, 0);
    for (std::size_t t = 0; t < triangles.size(); t += 3)
        volume[triangles[t]] += SpannedVolume(&positions[3 * std::size_t{triangles[t]}],
                                              &positions[3 * std::size_t{triangles[t + 1]}],
                                              &positions[3 * std::size_t{triangles[t + 2]}]);
    for (std::uint32_t v = 0; v < vertices; ++v)
        if (parent[v] != v) {
            volume[root(v)] += volume[v];
            volume[v] = 0;
        }
    // A piece of no volume (a sheet with its two sides as faces) shows one face wherever it is seen
    // from, whichever side is said to be outside.
    constexpr double Flat = 1e-12;  // the vertices are in the unit sphere
    bool outward = false, inward = false;
    for (double v : volume) {
        outward = outward || v > Flat;
        inward = inward || v < -Flat;
    }
    if (outward && inward) return TSurface::Open;
    return inward ? TSurface::ClosedInward : TSurface::ClosedOutward;
}

}  // namespace

TSurface FindClosedSurface(const std::vector<float>& positions, const std::vector<std::uint32_t>& triangles) {
    if (triangles.empty() || triangles.size() % 3 != 0) return TSurface::Open;
    // The surface is closed where each edge is run as often one way as the other. A sum over the
    // edges of a hash of the pair of vertices, added for a run from the lower to the higher and taken
    // away for one back, is then zero (for an open surface by a chance of one in 2^64).
    std::uint64_t sum = 0;
    for (std::size_t t = 0; t < triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t from = triangles[t + k], to = triangles[t + (k + 1) % 3];
            if (from < to)
                sum += Mix(from << 32 | to);
            else
                sum -= Mix(to << 32 | from);
        }
    if (sum != 0) return TSurface::Open;
    return FacingOf(positions, triangles);
}
