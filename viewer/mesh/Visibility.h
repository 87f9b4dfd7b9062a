// Whether a model read has anything that draws at all: a file whose faces all have no area (all
// their corners in one place or on one line) would otherwise show an empty picture as a success.
#pragma once

#include "Model.h"

#include <cstdint>
#include <string>
#include <vector>

// Why nothing of the model would show ("its 8 triangles have no area"), or "" where something does:
// a point, a line of some length, or a triangle of some area.
std::string WhyNothingShows(const TModel& model);

// Whether a picture (red, green, blue and, with channels 4, alpha of each pixel) shows anything but
// the background it was cleared to (red in the low byte of background, as TColor has it; for a
// picture with alpha, a pixel that is not wholly transparent).
bool ShowsAnything(const std::vector<std::uint8_t>& pixels, int channels, std::int32_t background);
