#include "DrawBudget.h"

#include <algorithm>
#include <cmath>

double EstimatedSeconds(const TDrawCost& cost, double pixels) {
    return cost.Primitives / PrimitivesASecond + cost.Fragments / std::max(pixels, 1.0) / PictureFillsASecond;
}

double PixelsAUnit(const std::array<double, 16>& modelview, const std::array<double, 16>& projection, int height) {
    const auto& m = modelview;
    // The longest of the modelview's axes: a unit along it is the longest on the screen.
    const double scale =
        std::max({std::hypot(m[0], m[1], m[2]), std::hypot(m[4], m[5], m[6]), std::hypot(m[8], m[9], m[10])});
    // The clip coordinates of a length along y at the origin's depth: y scaled by projection[5], over
    // w (the depth for a perspective, 1 for an orthographic projection).
    const double w = projection[11] * m[14] + projection[15];
    if (!(w > 0)) return 0;
    return std::abs(projection[5]) * scale / w * height / 2;
}
