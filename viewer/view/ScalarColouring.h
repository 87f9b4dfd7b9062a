// Colouring by values: what the vertices are coloured by (a coordinate of the file's frame, the
// height along the up axis, or a vertex property the reader kept), the range of the values, and the
// colour of a value within it.
#pragma once

#include "ColourMap.h"

#include <array>
#include <cstdint>
#include <string>

// What --scalars names: "x", "y", "z" (the file's coordinates), "height" (along the side the viewer
// shows up), or any other name, a vertex property of the file; None for plain colours.
struct TScalarSource {
    enum class TKind { None, X, Y, Z, Height, Property };
    TKind Kind = TKind::None;
    std::string Property;  // the property's name; empty for the others
    bool Coordinate() const { return Kind != TKind::None && Kind != TKind::Property; }
};
TScalarSource ParseScalarSource(const std::string& name);
// The name the legend shows.
std::string ScalarName(const TScalarSource& source);

// The least and the greatest of the finite values added; Empty until one is.
struct TScalarRange {
    double Low = 0, High = 0;
    bool Empty = true;
    void Add(double value);
};

// Where value lies in the range, from 0 (its least) to 1 (its greatest); a range of one value puts
// it in the middle; a value that is not finite (or an empty range) gives NaN, no place at all.
double RangePosition(double value, const TScalarRange& range);
// The colour of value through the map: red, green, blue, and an alpha of 255.
std::array<std::uint8_t, 4> ScalarColour(TColourMap map, double value, const TScalarRange& range);

// How a vertex in the unit sphere maps back into the file's frame: its centre and radius there (see
// TModel), and the up axis as a unit vector of the file's frame (the row of the up rotation that
// gives the height).
struct TFileFrame {
    std::array<double, 3> Centre{};
    double Radius = 1;
    std::array<int, 3> Up{0, 1, 0};
};
// The coordinate source names of a vertex at unit (x, y, z in the unit sphere), in the file's units.
double CoordinateValue(TScalarSource::TKind kind, const float* unit, const TFileFrame& frame);
