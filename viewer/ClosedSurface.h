// Whether a part's triangles close a surface: every edge of every triangle is the edge of exactly one
// other, which runs along it the other way. The faces of such a surface that are turned away from an
// eye outside it are all hidden behind its others, so a renderer need not draw them.
#pragma once

#include "Model.h"

#include <cstdint>
#include <vector>

// positions: x, y, z of each vertex; triangles: three indices into them each, all in range.
TSurface FindClosedSurface(const std::vector<float>& positions, const std::vector<std::uint32_t>& triangles);
