// The ray under a window point, through a frame's projection and model-view matrices: pure arithmetic,
// as gluUnProject does it, in the model's frame.
#pragma once

#include "RayHits.h"

#include <optional>

// The matrices a frame drew the model with, and its viewport's size in pixels.
struct TFrameMatrices {
    TMatrix4 Modelview{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    TMatrix4 Projection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int Width = 0, Height = 0;
};

// a times b, as OpenGL multiplies its matrices (b applied to a point first).
TMatrix4 Times(const TMatrix4& a, const TMatrix4& b);
// The inverse, or none for a matrix without one.
std::optional<TMatrix4> Inverse(const TMatrix4& m);

// The ray from the near plane to the far plane through the window point (x, y: pixels from the left
// and from the bottom, fractions allowed; a pixel's middle is at + 0.5), in the model's frame: its
// direction reaches the far plane. None for matrices that cannot be undone or an empty viewport.
std::optional<TRay> CursorRay(const TFrameMatrices& frame, double x, double y);

// Where a point of the model shows in the window: x, y as CursorRay takes them, and its depth (0 at
// the near plane, 1 at the far); none behind the eye.
std::optional<TVector3> WindowPoint(const TFrameMatrices& frame, const TVector3& point);
