// The matrix glFrustum makes, for tests that check projections against it.
#pragma once

#include <array>

// Column by column, as OpenGL keeps it: the perspective of the near plane's rectangle l..r, b..t at
// distance n, out to f.
inline std::array<double, 16> Frustum(double l, double r, double b, double t, double n, double f) {
    return {2 * n / (r - l),
            0,
            0,
            0,
            0,
            2 * n / (t - b),
            0,
            0,
            (r + l) / (r - l),
            (t + b) / (t - b),
            -(f + n) / (f - n),
            -1,
            0,
            0,
            -2 * f * n / (f - n),
            0};
}
