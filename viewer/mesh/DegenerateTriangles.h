// Triangles without area (two corners the same vertex, or all three on one line) rasterise to
// nothing, yet each costs a draw as much as any other: a file can claim millions of them (one face
// line fanned over three vertices) and keep a software renderer busy for minutes. The steps after a
// read leave them out.
#pragma once

#include "ReadMesh.h"

#include <cstddef>

// Whether the triangle of corners a, b and c has an area: whether the sine of its angle at a is
// above 1e-12 (a triangle within the model's sphere that is thinner than a millionth of a millionth
// of it covers no sample of any picture, and rounding leaves corners on a line about 1e-16 off it).
bool HasArea(const float* a, const float* b, const float* c);

// Whether the mesh has a triangle with an area (the first found ends the search).
bool HasTriangleWithArea(const TReadMesh& mesh);

// Leaves out the triangles of the mesh that have no area, keeping the others in their order;
// returns how many it left out. A skin keeps them all: a triangle flat at rest may open as it moves.
// The vertices stay, some then used by nothing.
std::size_t LeaveOutTrianglesWithoutArea(TReadMesh& mesh);
