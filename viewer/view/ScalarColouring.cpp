/*
 * Turns a vertex into a number and a number into a colour. The range has to be complete before
 * RangePosition or ScalarColour is asked, as both measure against its ends. NaN stands for no
 * value throughout: Add skips it, RangePosition passes it on, and its colour is left to MapColour.
 */
#include "ScalarColouring.h"

#include <cmath>
#include <limits>

TScalarSource ParseScalarSource(const std::string& name) {
    using TKind = TScalarSource::TKind;
    if (name == "x") return {TKind::X, ""};
    if (name == "y") return {TKind::Y, ""};
    if (name == "z") return {TKind::Z, ""};
    if (name == "height") return {TKind::Height, ""};
    return {TKind::Property, name};
}

std::string ScalarName(const TScalarSource& source) {
    switch (source.Kind) {
    case TScalarSource::TKind::X: return "x";
    case TScalarSource::TKind::Y: return "y";
    case TScalarSource::TKind::Z: return "z";
    case TScalarSource::TKind::Height: return "height";
    case TScalarSource::TKind::Property: return source.Property;
    case TScalarSource::TKind::None: break;
    }
    return "";
}

void TScalarRange::Add(double value) {
    if (!std::isfinite(value)) return;
    // The first value sets both ends; measured against the initial zeros, 5 and 8 would give a
    // range from 0.
    if (Empty) {
        Low = High = value;
        Empty = false;
        return;
    }
    if (value < Low) Low = value;
    if (value > High) High = value;
}

double RangePosition(double value, const TScalarRange& range) {
    if (range.Empty || !std::isfinite(value)) return std::numeric_limits<double>::quiet_NaN();
    // Equal ends would divide by zero. Nothing is clamped: in a range of 10 to 30, 15 gives 0.25
    // and 35 gives 1.25.
    if (!(range.High > range.Low)) return 0.5;
    return (value - range.Low) / (range.High - range.Low);
}

std::array<std::uint8_t, 4> ScalarColour(TColourMap map, double value, const TScalarRange& range) {
    const std::array<float, 3> colour = MapColour(map, RangePosition(value, range));
    std::array<std::uint8_t, 4> bytes{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) bytes[c] = static_cast<std::uint8_t>(std::lround(colour[c] * 255.0f));
    return bytes;
}

double CoordinateValue(TScalarSource::TKind kind, const float* unit, const TFileFrame& frame) {
    // Undoes the move into the unit sphere: centre 10, radius 4 and unit 0.5 give 12.
    const auto file = [&](int i) { return frame.Centre[i] + frame.Radius * static_cast<double>(unit[i]); };
    switch (kind) {
    case TScalarSource::TKind::X: return file(0);
    case TScalarSource::TKind::Y: return file(1);
    case TScalarSource::TKind::Z: return file(2);
    case TScalarSource::TKind::Height: return frame.Up[0] * file(0) + frame.Up[1] * file(1) + frame.Up[2] * file(2);
    default: break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}
