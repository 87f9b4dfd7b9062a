// A section through the model: a plane in the file's own frame and units that cuts away what lies
// beyond it, where the C key puts it and where [ and ] (and Shift with the wheel) move it, and what the
// view says of it. No OpenGL here: SectionDrawing.h draws the cut.
#pragma once

#include "TextOverlay.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The points p of the file's frame with Normal . p + Offset = 0. The model is kept where
// Normal . p + Offset <= 0, behind the plane against its normal, and cut away in front: "x = 5" keeps
// what has x up to 5.
struct TSectionPlane {
    std::array<double, 3> Normal{1, 0, 0};  // of unit length
    double Offset = 0;
    // 0, 1 or 2 where Normal is +x, +y or +z (the planes of the C key), -1 for any other.
    int Axis = 0;

    bool operator==(const TSectionPlane&) const = default;
};

// A box in the file's frame.
struct TFileBox {
    std::array<double, 3> Low{}, High{};
};

// The plane normal to x (axis 0), y (1) or z (2) at that coordinate.
TSectionPlane AxisPlane(int axis, double at);
// The plane of --section: "x=VALUE", "y=VALUE" or "z=VALUE" (the letter in either case), or "a,b,c,d"
// for the plane a x + b y + c z + d = 0, keeping what has a x + b y + c z + d <= 0 (so "x=5" is
// "1,0,0,-5"); numbers as 12.5, -3 or 1e2, finite, (a, b, c) not all 0. Nothing for anything else.
std::optional<TSectionPlane> ParseSectionPlane(const std::string& text);

// Where the plane stands along its normal: for a plane of the C key, its coordinate.
inline double PlanePosition(const TSectionPlane& plane) { return -plane.Offset; }
// How far the box reaches along the plane's normal: the least and the most of Normal . p over it.
std::array<double, 2> ReachAlong(const TSectionPlane& plane, const TFileBox& box);
// A step of [ and ], and of a notch of Shift and the wheel: a fiftieth of the box's extent along the
// normal (1 for a box of none).
double SectionStep(const TSectionPlane& plane, const TFileBox& box);
// The plane moved by that many steps along its normal (back against it for fewer than 0), kept
// within the box's reach along it.
TSectionPlane MovedPlane(const TSectionPlane& plane, const TFileBox& box, double steps);
// What C does: no section becomes the plane normal to x through the box's centre, that one the plane
// normal to y there, then z, and then none again; any other plane (of --section) becomes none.
std::optional<TSectionPlane> NextSection(const std::optional<TSectionPlane>& now, const TFileBox& box);

// The plane in the frame the model is drawn in, where the file's point p is at (p - centre) / radius,
// as glClipPlane takes it: a, b, c, d with a x + b y + c z + d >= 0 on the side that is kept.
std::array<double, 4> ClipEquation(const TSectionPlane& plane, const std::array<double, 3>& centre, double radius);

// What the view says of the section, as "section x = 12.5 mm" (or "section 0.6x + 0.8y = 3 mm" for
// another plane); units as the view names them ("" for none). Numbers to a tenth of a step of the box,
// so that each step reads apart from the next without digits of rounding.
std::string SectionText(const TSectionPlane& plane, const TFileBox& box, const std::string& units);
// That text as a line over the picture, at the client area's bottom right corner, a margin in:
// nothing without a section. scale: the screen's dots per inch over 96.
std::vector<TOverlayText> SectionOverlay(const std::optional<TSectionPlane>& plane, const TFileBox& box,
                                         const std::string& units, float scale, int width, int height);
