// The perspective of the view form, free of any OpenGL context: the fixed planes a frame is seen
// through by default, the planes that follow a scene of known size for a subclass that asks, and the
// parallel projection of the same view.
#pragma once

#include <optional>

namespace kadrix::camera {

// The default planes (scene units from the eye) and the half-width of the view at the near plane,
// which sets the field of view (about 37 degrees across).
constexpr double NearPlane = 0.3;
constexpr double FarPlane = 100;
constexpr double HalfWidthAtNear = 0.1;

// The arguments of glFrustum.
struct Frustum {
    double Left, Right, Bottom, Top, Near, Far;
};

// The perspective for a client area of width x height pixels: the default planes; or, with a
// sceneRadius > 0, planes that hold all of a sphere of that radius about the point the eye looks at
// from eyeDistance (nothing of it clipped, the eye inside it too), with the same field of view. None
// for a zero width, whose proportions are undefined.
std::optional<Frustum> PerspectiveFor(int width, int height, double eyeDistance = 0, double sceneRadius = 0);

// The arguments of glOrtho for the same client area: as wide at every depth as PerspectiveFor's view
// is at eyeDistance (the point looked at), with the same near and far planes (a near plane behind
// the eye where the eye is inside the sphere: a parallel projection has no eye to clip at). None for a
// zero width, and for a distance that is not positive and finite.
std::optional<Frustum> OrthographicFor(int width, int height, double eyeDistance, double sceneRadius = 0);

}  // namespace kadrix::camera
