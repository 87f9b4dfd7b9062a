#include "ViewVolume.h"

#include <algorithm>
#include <cmath>

namespace kadrix::camera {

namespace {

// How much room the following planes leave around the sphere, and the deepest view they allow: the
// far plane at most this many times the near one, which keeps a 16-bit depth buffer usable when
// the eye is inside the sphere.
constexpr double Margin = 1.01;
constexpr double DepthRatio = 1000;

}  // namespace

std::optional<Frustum> PerspectiveFor(int width, int height, double eyeDistance, double sceneRadius) {
    if (width == 0) return std::nullopt;
    const float aspect = static_cast<float>(static_cast<double>(height) / static_cast<double>(width));
    double nearPlane = NearPlane;
    double farPlane = FarPlane;
    if (sceneRadius > 0) {
        farPlane = (eyeDistance + sceneRadius) * Margin;
        nearPlane = std::max(eyeDistance - sceneRadius * Margin, farPlane / DepthRatio);
    }
    // The view's width grows with the near plane's distance, so the field of view stays; with the
    // default planes the scale is exactly 1.
    const double scale = nearPlane / NearPlane;
    const double halfWidth = HalfWidthAtNear * scale;
    return Frustum{-halfWidth, halfWidth, aspect * -HalfWidthAtNear * scale, aspect * HalfWidthAtNear * scale,
                   nearPlane, farPlane};
}

std::optional<Frustum> OrthographicFor(int width, int height, double eyeDistance, double sceneRadius) {
    if (width == 0 || !(eyeDistance > 0) || !std::isfinite(eyeDistance)) return std::nullopt;
    const double aspect = static_cast<double>(height) / static_cast<double>(width);
    double nearPlane = NearPlane;
    double farPlane = FarPlane;
    if (sceneRadius > 0) {
        farPlane = (eyeDistance + sceneRadius) * Margin;
        nearPlane = eyeDistance - sceneRadius * Margin;
    }
    const double halfWidth = HalfWidthAtNear / NearPlane * eyeDistance;
    return Frustum{-halfWidth, halfWidth, -aspect * halfWidth, aspect * halfWidth, nearPlane, farPlane};
}

}  // namespace kadrix::camera
