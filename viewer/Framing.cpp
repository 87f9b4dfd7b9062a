#include "Framing.h"

#include <algorithm>
#include <cmath>

namespace {

// The view form's view is 0.2 scene units wide at its near plane 0.3 (its height follows the client
// area's proportions): the tangent of half the angle across is 1/3.
constexpr double HalfWidthTangent = 0.1 / 0.3;
// The share of the client area the box may take.
constexpr double Fill = 0.9;

}  // namespace

float FramingDistance(const TBox& box, int width, int height) {
    const double proportions = width > 0 && height > 0 ? static_cast<double>(height) / width : 1;
    const double across = HalfWidthTangent * Fill;
    const double up = HalfWidthTangent * proportions * Fill;
    // Every corner must be inside the view: at distance d a corner (x, y, z) is d - z in front of the
    // eye, where the view reaches out to (d - z) times the tangent.
    double distance = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const double x = (corner & 1) ? box.High[0] : box.Low[0];
        const double y = (corner & 2) ? box.High[1] : box.Low[1];
        const double z = (corner & 4) ? box.High[2] : box.Low[2];
        distance = std::max({distance, z + std::abs(x) / across, z + std::abs(y) / up});
    }
    // A flat box seen edge on, or a single point, still leaves the eye in front of it.
    const double depth = std::max(box.High[2], 0.0f);
    return static_cast<float>(std::max(distance, depth + 1e-3));
}
