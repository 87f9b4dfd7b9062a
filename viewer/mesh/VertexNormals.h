// The normals of a triangle mesh: made from its faces where the file has none, and checked where it
// has. Made normals are the area-weighted sums of the faces about each vertex, except where faces
// meet at a crease: there each side gets a vertex and a normal of its own, so that a cube's edges stay
// sharp. Every step is linear in the mesh's size and runs in pieces on all processors.
#pragma once

#include "ReadMesh.h"

// Faces whose normals are further apart than this do not share a vertex's normal.
constexpr double CreaseDegrees = 45;

// Gives the triangles of mesh normals, in place of none or of stored ones that cannot be right: a
// stored normal that is zero or not finite is replaced by the made one; where the stored normals point
// against the winding for most faces (the faces' corners run counter-clockwise seen from outside),
// all are made anew. Splitting a vertex at a crease adds vertices (copies of its attributes) after the
// others and points the corners beyond the crease at them; splitFrom, where given, gets the vertex
// each added one is a copy of.
void GiveNormals(TReadMesh& mesh, std::vector<std::uint32_t>* splitFrom = nullptr);
