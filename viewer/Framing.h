// Where the camera stands to show a whole model: pure arithmetic on the view form's field of view.
#pragma once

#include <array>

// A box about the point the camera looks at (scene units).
struct TBox {
    std::array<float, 3> Low, High;
};

// The camera distance at which the box, seen straight on along -z with the y axis up, fills a client
// area of width x height pixels up to a small margin, in the direction where it is tighter.
float FramingDistance(const TBox& box, int width, int height);
