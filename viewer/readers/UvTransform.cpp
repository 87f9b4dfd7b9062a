#include "UvTransform.h"

#include <cmath>

void TUvMap::Apply(float* uv, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) {
        const double u = uv[2 * i], v = uv[2 * i + 1];
        uv[2 * i] = static_cast<float>(M[0] * u + M[1] * v + M[2]);
        uv[2 * i + 1] = static_cast<float>(M[3] * u + M[4] * v + M[5]);
    }
}

TUvMap GltfTextureTransform(std::array<double, 2> offset, double rotation, std::array<double, 2> scale) {
    // In glTF's coordinates g = (u, 1 - v): g' = offset + R scale g, R = (cos, sin; -sin, cos). Taken
    // over to v running up, the terms that mix u and v change sign and the offset comes from the top.
    const double c = std::cos(rotation), s = std::sin(rotation);
    TUvMap map;
    map.M = {c * scale[0], -s * scale[1], s * scale[1] + offset[0],
             s * scale[0], c * scale[1],  1 - c * scale[1] - offset[1]};
    return map;
}

TUvMap FromAssimpGltf(std::array<double, 2> translation, std::array<double, 2> scaling, double rotation) {
    const double angle = -rotation, c = std::cos(angle), s = std::sin(angle);
    const std::array<double, 2> offset{translation[0] - 0.5 * scaling[0] * (1 - c + s),
                                       0.5 * scaling[1] * (s + c - 1) + 1 - scaling[1] - translation[1]};
    return GltfTextureTransform(offset, angle, scaling);
}

TUvMap FromAssimp(std::array<double, 2> translation, std::array<double, 2> scaling, double rotation) {
    // (u, v)' = centre + scaling R ((u, v) + translation - centre), R = (cos, -sin; sin, cos).
    const double c = std::cos(rotation), s = std::sin(rotation);
    const double a = scaling[0] * c, b = -scaling[0] * s, d = scaling[1] * s, e = scaling[1] * c;
    const double x = translation[0] - 0.5, y = translation[1] - 0.5;
    TUvMap map;
    map.M = {a, b, 0.5 + a * x + b * y, d, e, 0.5 + d * x + e * y};
    return map;
}
