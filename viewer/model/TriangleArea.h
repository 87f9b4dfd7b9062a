// The area a part's triangles cover together.
#pragma once

#include "Model.h"

// The sum of the areas of the part's triangles, in its coordinates' units squared (0 for points and
// lines), computed in double precision over the processors.
double TriangleArea(const TPartView& part);
