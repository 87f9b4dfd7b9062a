#include "FaceCulling.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The distance of the near plane from the eye, for a perspective or an orthographic projection.
std::optional<double> NearDistance(const std::array<double, 16>& p) {
    if (p[3] != 0 || p[7] != 0) return std::nullopt;
    if (p[11] == -1 && p[15] == 0) return p[14] / (p[10] - 1);  // glFrustum: -2fn/(f-n) over -2f/(f-n)
    if (p[11] == 0 && p[15] == 1 && p[10] != 0) return (p[14] + 1) / p[10];  // glOrtho
    return std::nullopt;
}

double ColumnLength(const std::array<double, 16>& m, int column) {
    return std::hypot(m[4 * column], m[4 * column + 1], m[4 * column + 2]);
}

}  // namespace

TCull FacesToCull(TSurface surface, const std::array<double, 16>& modelview, const std::array<double, 16>& projection) {
    if (surface == TSurface::Open) return TCull::None;
    const std::optional<double> nearDistance = NearDistance(projection);
    if (!nearDistance) return TCull::None;
    // The unit sphere in eye coordinates: its centre's depth in front of the eye and its radius.
    const double depth = -modelview[14];
    const double radius = std::max({ColumnLength(modelview, 0), ColumnLength(modelview, 1), ColumnLength(modelview, 2)});
    if (!(depth - radius > *nearDistance)) return TCull::None;  // also where a number is not finite
    // A mirroring view turns counter-clockwise corners clockwise.
    const auto& m = modelview;
    const double determinant = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                               m[8] * (m[1] * m[6] - m[5] * m[2]);
    if (!(std::abs(determinant) > 0)) return TCull::None;  // a view that flattens the model
    const bool frontsOutside = (surface == TSurface::ClosedOutward) == (determinant > 0);
    return frontsOutside ? TCull::Back : TCull::Front;
}
