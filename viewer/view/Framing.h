// Where the camera stands to show a whole model, and which way the model is turned for it: pure
// arithmetic on the view form's field of view and the model's box.
#pragma once

#include <array>
#include <optional>
#include <string>

// A box about the point the camera looks at (scene units).
struct TBox {
    std::array<float, 3> Low, High;
};

// The distance at which a sphere of that radius about the point looked at fills a client area of
// width x height pixels up to a small margin, in the direction where the area is tighter: whichever
// way the model inside it turns, it stays in the window. Always in front of the sphere.
float FramingDistance(float radius, int width, int height);

// The side of a model that is up on the screen, as --up names it: "+X", "-X", "+Y", "-Y", "+Z", "-Z".
struct TUpAxis {
    int Axis = 1;  // 0 x, 1 y, 2 z
    int Sign = 1;
};
std::optional<TUpAxis> ParseUpAxis(const std::string& text);
// The rotation that turns that axis to +y (a right-handed quarter or half turn), as rows of a 3x3
// matrix of 0, 1 and -1: a point p of the model is at Rotation * p.
using TRotation = std::array<std::array<int, 3>, 3>;
TRotation UpRotation(TUpAxis up);
// The box of the rotated box's corners.
TBox Rotated(const TBox& box, const TRotation& rotation);

// The view form's angles (degrees about y, then about x) from which a model in that box (as it is
// drawn, up being +y) is seen face on: straight on along -z, unless the box is flat (its thinnest
// side under a fifth of its largest) across x or y, which then faces the eye.
std::array<float, 2> FaceOnAngles(const TBox& box);
