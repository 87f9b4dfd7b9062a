// The triangles of a polygon face as a file gives it (OBJ's and PLY's faces of more than three
// corners): a fan where the polygon is convex, its ears clipped where it is not.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the count - 2 triangles (count >= 3) of the polygon whose corner k is the vertex
// vertexOf[k] of positions (three floats a vertex) to out, as 3 (count - 2) corner numbers
// (0 ... count - 1) in the polygon's own turning sense. A convex polygon is a fan about its first
// corner. One that is not is projected onto its best-fit plane and its ears clipped; corners on a
// line or on one another give triangles of no area, and what clipping cannot resolve (a polygon
// that crosses itself, one of no area) is left a fan. Every corner is used, so that the count is
// known before.
void TriangulatePolygon(const float* positions, const std::uint32_t* vertexOf, std::size_t count, std::uint32_t* out);
