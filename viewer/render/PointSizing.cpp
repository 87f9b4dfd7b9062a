#include "PointSizing.h"

#include <algorithm>
#include <cmath>

float PointSizeFor(double points, double pixels, double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    // The side of each point's share of the area, in pixels at a scale of 1.
    const double share = points >= 1 && pixels > 0 ? std::sqrt(pixels / points) / scale : LargestPoint * 2.0;
    const double size = std::clamp(share / 2, double{SmallestPoint}, double{LargestPoint});
    return static_cast<float>(size * scale);
}
