// Which faces of a part a frame can leave out: none of an open surface; of a closed one, those turned
// away from the eye, where the model lies wholly beyond the near plane. The eye is then outside the
// surface and nothing of it is cut open, so each face turned away is behind one turned towards the
// eye. (A closed surface that passes through itself can show a face turned away; models rarely do.)
#pragma once

#include "Model.h"

#include <array>

enum class TCull { None, Back, Front };

// modelview and projection as OpenGL gives them (column by column); the model lies in the unit
// sphere about the origin of the modelview matrix. Back and front are OpenGL's (counter-clockwise
// corners in the window are a front face).
TCull FacesToCull(TSurface surface, const std::array<double, 16>& modelview, const std::array<double, 16>& projection);
