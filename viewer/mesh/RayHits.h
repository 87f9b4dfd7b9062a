// Where a ray meets a model: the nearest of its triangles along the ray (Möller and Trumbore's test,
// over all triangles at once on the machine's processors), and the point of a cloud nearest the eye
// among those within a few pixels of the cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

using TVector3 = std::array<double, 3>;

// A ray from Origin along Direction (of any length but zero): its points are Origin + t * Direction
// for t >= 0.
struct TRay {
    TVector3 Origin{}, Direction{0, 0, -1};
};

// The t at which the ray meets the triangle a, b, c (from either side), or none where it misses it,
// runs along its plane, or the triangle has no area. A hit on an edge or a corner counts.
std::optional<double> RayTriangle(const TRay& ray, const TVector3& a, const TVector3& b, const TVector3& c);

// The nearest hit along the ray, of every triangle of a mesh: its t and which triangle.
struct TRayHit {
    double T = 0;
    std::size_t Triangle = 0;
};
// A plane a, b, c, d that keeps the points where a x + b y + c z + d >= 0, as OpenGL's clip planes do.
using TKeptSide = std::array<double, 4>;
// Whether the plane keeps the point (every point, without a plane).
bool Kept(const TKeptSide* kept, const TVector3& point);
// The ray's point at t: Origin + t * Direction.
TVector3 PointAlong(const TRay& ray, double t);

// positions: x, y, z of each vertex; indices: three per triangle, or none for triangles of the
// vertices in turn; triangles: their number. Indices beyond the vertices are skipped, and so are hits
// that kept (where given) cuts away, as a section leaves them undrawn.
std::optional<TRayHit> NearestTriangleHit(const TRay& ray, const float* positions, std::size_t vertices,
                                          const std::uint32_t* indices, std::size_t triangles,
                                          const TKeptSide* kept = nullptr);

// How many of the mesh's triangles the ray meets (as NearestTriangleHit takes them) on the side that
// kept keeps: odd where the ray leaves a closed surface cut by kept's plane through its opening, which
// is where a section's cap shows.
std::size_t TriangleHitCount(const TRay& ray, const float* positions, std::size_t vertices,
                             const std::uint32_t* indices, std::size_t triangles, const TKeptSide* kept);

// A 4 x 4 matrix of OpenGL's, column by column: element (row, column) at [4 * column + row].
using TMatrix4 = std::array<double, 16>;

// The point of a cloud that shows nearest the eye among those that a projection (projection times
// modelview, column by column, into clip coordinates) puts within radius pixels of the window point
// (x, y: pixels from the left and from the bottom, of a viewport width x height), in front of the eye
// and not beyond the far plane, nor cut away by kept: its index and its window depth (0 near, 1 far).
struct TPointHit {
    std::size_t Point = 0;
    double Depth = 0;
};
std::optional<TPointHit> NearestPointNear(const TMatrix4& clipFromModel, int width, int height, double x, double y,
                                          double radius, const float* positions, std::size_t points,
                                          const TKeptSide* kept = nullptr);
