// Where the camera stands to show a whole model, and which way the model is turned for it: pure
// arithmetic on the view form's field of view, the model's box and its points.
#pragma once

#include <array>
#include <cstddef>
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

// Whether a model in that box (as it is drawn, up being +y) is flat: its thinnest side under a fifth
// of its largest (a point or a line too).
bool IsFlat(const TBox& box);

// The first view of a model: a turn of the model about its up axis (+y, right-handed, in degrees, after
// the up turn) that the viewer makes, and the view form's angles from there.
struct TViewAngles {
    float Turn = 0;
    float Phi = 0, Theta = 0;
    bool operator==(const TViewAngles&) const = default;
};
// A flat model is seen face on (FaceOnAngles, no turn); any other from above and in front, turned to
// show its right side: a three-quarter view in which what is upright in the model stays upright on the
// screen (the view form's own angles turn about the screen's vertical last, which would tilt it).
TViewAngles FirstViewAngles(const TBox& box);

// The rotation that takes a point of the model (in the unit sphere, before its up turn) into the eye's
// frame for those angles and that up turn: x to the right, y up, z towards the eye.
using TMatrix3 = std::array<std::array<double, 3>, 3>;
TMatrix3 EyeRotation(const TViewAngles& angles, const TRotation& up);

// The camera's distance from the point it looks at, and its pans (scene units, across the screen).
struct TFit {
    float Distance = 1;
    float PanX = 0, PanY = 0;
};

// What a model covers seen from one direction: how far its points reach, in the eye's frame, along a
// fan of directions in the plane of x and depth and in the plane of y and depth, from straight at the
// eye to sideways either way. Between two directions of the fan the reach is bounded by where their
// two lines meet, so that a fit never lets a point out (at most 0.14 % of the model's size too far).
class TFootprint {
public:
    TFootprint() = default;  // of nothing yet, seen along -z
    explicit TFootprint(const TMatrix3& toEye);
    // Takes count points (x, y, z each) of the model, leaving out those outside within: stray vertices
    // far out of the bulk are not framed.
    void Add(const float* points, std::size_t count, const TBox& within);
    // Takes the box's eight corners.
    void AddCorners(const TBox& box);
    bool Empty() const { return empty_; }
    // Where the camera stands (straight in front of the point it looks at, as the view form's camera
    // does) for the points to fill a client area of width x height pixels up to a small margin in the
    // direction where they are tighter, centred by the pans in both; an empty footprint as the unit
    // sphere about the point looked at. Pans of less than a ten-thousandth of the distance, rounding's,
    // are none.
    TFit Fit(int width, int height) const;
    // The same for the view form's parallel projection, as wide at every depth as the perspective is
    // at the distance: the points' extent across the screen fills the client area up to the margin.
    TFit FitParallel(int width, int height) const;

    // Directions of the fan on each side of straight on, the last one sideways.
    static constexpr int Steps = 15;

private:
    TMatrix3 toEye_{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    bool empty_ = true;
    // The reach of the points along direction i (from -Steps to Steps, at i * 90 / Steps degrees from
    // straight on towards +x or +y), of the plane across and of the plane up.
    std::array<double, 2 * Steps + 1> across_{}, up_{};
    // The most that t z + a (sign +1) or t z - a (sign -1) comes to over the points, a being x or y as
    // reach is the plane's across or up: bounded from the fan's two directions about that one.
    double Reach(const std::array<double, 2 * Steps + 1>& reach, double t, int sign) const;
};
