/*
 * Finds what a ray or a window position hits in plain arrays of floats: the nearest triangle, the
 * number of triangles met, or the frontmost point of a cloud. Both triangle queries go through
 * KeptHit, which looks up the corners, intersects and then tests the hit against the kept side;
 * the point query projects the points itself. The work is split into pieces that each write to
 * their own entry of a result array, so they need no lock, and the entries are merged once
 * ParallelFor is done. Nothing is remembered between calls.
 */
#include "RayHits.h"

#include "ParallelFor.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

TVector3 Minus(const TVector3& a, const TVector3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const TVector3& a, const TVector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TVector3 Vertex(const float* positions, std::size_t i) {
    return {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
}

}  // namespace

std::optional<double> RayTriangle(const TRay& ray, const TVector3& a, const TVector3& b, const TVector3& c) {
    const TVector3 ab = Minus(b, a), ac = Minus(c, a);
    // Solves Origin + t * Direction = a + u * ab + v * ac by Cramer's rule, with p and q shared
    // between the determinants. For a = (0,0,0), b = (1,0,0), c = (0,1,0) and a ray from
    // (0.25,0.25,1) along (0,0,-1): det = 1, u = 0.25, v = 0.25, t = 1.
    const TVector3 p = Cross(ray.Direction, ac);
    const double det = Dot(ab, p);
    // Zero (up to rounding, measured against the sizes it is made of) where the ray runs along the
    // triangle's plane or the triangle is a line or a point.
    const double scale = std::sqrt(Dot(ab, ab) * Dot(ac, ac) * Dot(ray.Direction, ray.Direction));
    // The magnitude is compared because det's sign only tells which side the ray comes from.
    // Written as a negation so that a det that is not a number is turned away too, as is 0 > 0 for
    // a triangle without size.
    if (!(std::abs(det) > 1e-12 * scale)) return std::nullopt;
    const double inverse = 1 / det;
    const TVector3 s = Minus(ray.Origin, a);
    const double u = Dot(s, p) * inverse;
    if (u < 0 || u > 1) return std::nullopt;
    const TVector3 q = Cross(s, ab);
    const double v = Dot(ray.Direction, q) * inverse;
    if (v < 0 || u + v > 1) return std::nullopt;
    const double t = Dot(ac, q) * inverse;
    // Behind the origin is a miss, while t = 0, an origin on the triangle, is a hit.
    if (!(t >= 0)) return std::nullopt;
    return t;
}

bool Kept(const TKeptSide* kept, const TVector3& point) {
    if (kept == nullptr) return true;
    const TKeptSide& k = *kept;
    // Only the sign matters, so the plane's normal need not have unit length; a point on the plane
    // is kept.
    return k[0] * point[0] + k[1] * point[1] + k[2] * point[2] + k[3] >= 0;
}

// t counts lengths of Direction, so it is a distance only where Direction has length 1.
TVector3 PointAlong(const TRay& ray, double t) {
    return {ray.Origin[0] + t * ray.Direction[0], ray.Origin[1] + t * ray.Direction[1],
            ray.Origin[2] + t * ray.Direction[2]};
}

namespace {

// Where along the ray it meets the mesh's triangle t on the side kept keeps; none where it misses it,
// kept cuts the hit away, or a corner's index is beyond the vertices.
std::optional<double> KeptHit(const TRay& ray, const float* positions, std::size_t vertices,
                              const std::uint32_t* indices, std::size_t t, const TKeptSide* kept) {
    std::size_t corner[3];
    // Without indices triangle 2 has vertices 6, 7 and 8.
    for (int k = 0; k < 3; ++k) corner[k] = indices ? indices[3 * t + k] : 3 * t + k;
    // Must come before Vertex, which reads positions unchecked.
    if (corner[0] >= vertices || corner[1] >= vertices || corner[2] >= vertices) return std::nullopt;
    const std::optional<double> hit =
        RayTriangle(ray, Vertex(positions, corner[0]), Vertex(positions, corner[1]), Vertex(positions, corner[2]));
    if (!hit || !Kept(kept, PointAlong(ray, *hit))) return std::nullopt;
    return hit;
}

}  // namespace

std::optional<TRayHit> NearestTriangleHit(const TRay& ray, const float* positions, std::size_t vertices,
                                          const std::uint32_t* indices, std::size_t triangles, const TKeptSide* kept) {
    const std::size_t pieces = PieceCount(triangles, 16384);
    std::vector<std::optional<TRayHit>> nearest(pieces);
    ParallelFor(triangles, pieces, [&](std::size_t piece, std::size_t first, std::size_t end) {
        std::optional<TRayHit>& best = nearest[piece];
        for (std::size_t t = first; t < end; ++t) {
            const std::optional<double> hit = KeptHit(ray, positions, vertices, indices, t, kept);
            // Strictly less, so that within a piece the lower-numbered triangle keeps a tie; the
            // merge below relies on it.
            if (hit && (!best || *hit < best->T)) best = TRayHit{*hit, t};
        }
    });
    std::optional<TRayHit> best;
    for (const std::optional<TRayHit>& hit : nearest)  // pieces in order: a tie goes to the first triangle
        if (hit && (!best || hit->T < best->T)) best = hit;
    return best;
}

std::size_t TriangleHitCount(const TRay& ray, const float* positions, std::size_t vertices,
                             const std::uint32_t* indices, std::size_t triangles, const TKeptSide* kept) {
    const std::size_t pieces = PieceCount(triangles, 16384);
    // Sums need no tie rule, so the order of the pieces does not matter here.
    std::vector<std::size_t> counts(pieces, 0);
    ParallelFor(triangles, pieces, [&](std::size_t piece, std::size_t first, std::size_t end) {
        for (std::size_t t = first; t < end; ++t)
            if (KeptHit(ray, positions, vertices, indices, t, kept)) ++counts[piece];
    });
    std::size_t count = 0;
    for (const std::size_t c : counts) count += c;
    return count;
}

std::optional<TPointHit> NearestPointNear(const TMatrix4& m, int width, int height, double x, double y, double radius,
                                          const float* positions, std::size_t points, const TKeptSide* kept) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const std::size_t pieces = PieceCount(points, 16384);
    std::vector<std::optional<TPointHit>> nearest(pieces);
    const double squared = radius * radius;
    ParallelFor(points, pieces, [&](std::size_t piece, std::size_t first, std::size_t end) {
        std::optional<TPointHit>& best = nearest[piece];
        for (std::size_t i = first; i < end; ++i) {
            const double px = positions[3 * i], py = positions[3 * i + 1], pz = positions[3 * i + 2];
            if (!Kept(kept, {px, py, pz})) continue;
            const double cw = m[3] * px + m[7] * py + m[11] * pz + m[15];
            // Tested before the divisions by cw: a negative cw would mirror a point behind the eye
            // into the window.
            if (!(cw > 0)) continue;  // behind the eye
            const double cx = m[0] * px + m[4] * py + m[8] * pz + m[12];
            const double cy = m[1] * px + m[5] * py + m[9] * pz + m[13];
            const double cz = m[2] * px + m[6] * py + m[10] * pz + m[14];
            const double depth = (cz / cw + 1) / 2;
            if (depth < 0 || depth > 1) continue;  // clipped by the near or the far plane
            // From -1 ... 1 to pixels: cx = 1 and cw = 2 in a width of 800 give (0.5 + 1) / 2 *
            // 800 = 600. The window's sides do not clip, so a point just outside still counts if
            // it is within the radius.
            const double wx = (cx / cw + 1) / 2 * width, wy = (cy / cw + 1) / 2 * height;
            const double dx = wx - x, dy = wy - y;
            if (dx * dx + dy * dy > squared) continue;
            // Depth decides, not closeness to the cursor: a point 5 pixels off at depth 0.3 beats
            // one right under it at 0.4, given a radius of at least 5.
            if (!best || depth < best->Depth) best = TPointHit{i, depth};
        }
    });
    std::optional<TPointHit> best;
    // Merged in piece order with a strict comparison, so equal depths go to the lowest index.
    for (const std::optional<TPointHit>& hit : nearest)
        if (hit && (!best || hit->Depth < best->Depth)) best = hit;
    return best;
}
