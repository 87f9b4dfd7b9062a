// Joining a triangle soup (every corner a vertex of its own, as STL files hold them) into a mesh whose
// triangles share their corners: vertices at exactly the same place become one. Linear in the
// corners, by hashing the positions' bits.
#pragma once

#include "ReadMesh.h"

// Welds mesh's vertices in place: one for each distinct position with the same attributes (normal,
// colour, texture coordinates, joints and their weights, where the mesh has them; 0 and -0 alike), in
// the order their first corners come; the indices point at them (a soup without indices has its
// corners in turn, three a triangle). A position that is not finite is never joined with another.
void WeldSoup(TReadMesh& mesh);
