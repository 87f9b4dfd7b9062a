// Vertices a file gives coordinates that are not finite (infinite or not a number): the viewer
// leaves them out, with the primitives that use them, rather than frame or draw them.
#pragma once

#include "ReadMesh.h"

#include <cstddef>

// Leaves out the vertices of mesh whose coordinates are not finite, with the primitives that use
// them; returns how many there were. Points drawn in turn are taken out of the arrays, others are
// left where they are (at the centre), used by nothing.
std::size_t LeaveOutNonFinite(TReadMesh& mesh);
