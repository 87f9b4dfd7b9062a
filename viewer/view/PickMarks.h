// The points picked on a model and what is said of them: at most two at a time (a third starts
// again), each in the file's own frame and units, and between two their distance and its x, y and z
// parts; as lines on standard output for scripts, and as text laid over the picture.
#pragma once

#include "RayHits.h"
#include "TextOverlay.h"

#include <array>
#include <string>
#include <vector>

// The places to which the file's coordinates of a point of the model in the unit sphere hold: a
// power of ten no finer than what the unit sphere's floats keep of a model of that radius (a 24-bit
// mantissa), so that digits of rounding are not shown.
double FilePrecision(double radius);
// value to the nearest multiple of that power of ten (as it reads in decimal); 0 leaves it.
double RoundTo(double value, double precision);
// The file's point at a point of the model in the unit sphere: the model was moved there by taking
// its centre away and dividing by its radius (UnitSphere.h); to the file's precision, so that a face
// at 40 says 40 and one at 0 says 0.
TVector3 FileCoordinates(const TVector3& unit, const std::array<double, 3>& centre, double radius);

// A number in the shortest form that reads back as the same double ("40", "-0.125", "1e-07"), and
// never "-0".
std::string ShortestNumber(double value);

class TPickMarks {
public:
    struct TMark {
        TVector3 Unit;  // where it is drawn, in the unit sphere
        TVector3 File;  // what is said of it, in the file's frame
    };

    // precision: the file's (FilePrecision), which the distance's parts are rounded to.
    explicit TPickMarks(double precision = 0) : precision_(precision) {}
    // Marks a point, after two a first one again; returns the lines it prints, each ending in a new
    // line: "pick N: X Y Z", and after a second pick "distance: D DX DY DZ" (DX from the first mark
    // to the second, and so on; D from those parts as printed).
    std::string Add(const TMark& mark);
    void Clear() { marks_.clear(); }
    const std::vector<TMark>& Marks() const { return marks_; }

    // The text laid over the picture (TTextOverlay's): each mark's number beside it, at window
    // (x, y) as WindowPoint gives it (from the bottom), and in the bottom left corner a line for each
    // mark's coordinates and one for the distance. lineHeight: the overlay's, in pixels; scale: the
    // screen's dots per inch over 96, as the marks are drawn (the number clear of its mark at any scale).
    std::vector<TOverlayText> Labels(const std::vector<std::array<double, 2>>& windowAt, int height, float lineHeight,
                                     float scale = 1) const;

    // The distance between the marks (from their coordinates as printed) and its parts, to the
    // precision.
    std::array<double, 4> Distance(const TVector3& from, const TVector3& to) const;

private:
    double precision_;
    std::vector<TMark> marks_;
};
