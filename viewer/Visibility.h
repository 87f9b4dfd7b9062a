// Whether a model read has anything that draws at all: a file whose faces all have no area (all
// their corners in one place or on one line) would otherwise show an empty picture as a success.
#pragma once

#include "Model.h"

#include <string>

// Why nothing of the model would show ("its 8 triangles have no area"), or "" where something does:
// a point, a line of some length, or a triangle of some area.
std::string WhyNothingShows(const TModel& model);
