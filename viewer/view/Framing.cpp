#include "Framing.h"

#include <algorithm>
#include <cmath>

namespace {

// The view form's view is 0.2 scene units wide at its near plane 0.3 (its height follows the client
// area's proportions): the tangent of half the angle across is 1/3.
constexpr double HalfWidthTangent = 0.1 / 0.3;
// The share of the client area's half-extent that the sphere's outline may reach.
constexpr double Fill = 0.95;
// How much thinner than its largest side a box's thinnest side is for it to count as flat.
constexpr double Flatness = 0.2;

}  // namespace

float FramingDistance(float radius, int width, int height) {
    const double proportions = width > 0 && height > 0 ? static_cast<double>(height) / width : 1;
    const double tangent = HalfWidthTangent * std::min(1.0, proportions) * Fill;
    // The lines from the eye that touch the sphere make the angle asin(r / d) with the view's axis.
    const double r = radius > 0 && std::isfinite(radius) ? radius : 1;
    return static_cast<float>(r / std::sin(std::atan(tangent)));
}

std::optional<TUpAxis> ParseUpAxis(const std::string& text) {
    if (text.size() != 2 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    const char axis = static_cast<char>(text[1] | 0x20);
    if (axis < 'x' || axis > 'z') return std::nullopt;
    return TUpAxis{axis - 'x', text[0] == '+' ? 1 : -1};
}

TRotation UpRotation(TUpAxis up) {
    // Each a right-handed turn that takes the axis to +y.
    if (up.Axis == 0 && up.Sign > 0) return {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};  // a quarter about z
    if (up.Axis == 0) return {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};                // the other quarter
    if (up.Axis == 1 && up.Sign < 0) return {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}; // half a turn about x
    // A quarter about x: with +z up, -y (the front of a model made so) faces the eye.
    if (up.Axis == 2 && up.Sign > 0) return {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
    if (up.Axis == 2) return {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

TBox Rotated(const TBox& box, const TRotation& rotation) {
    TBox turned{};
    for (int row = 0; row < 3; ++row) {
        float low = 0, high = 0;
        for (int column = 0; column < 3; ++column) {
            const int m = rotation[row][column];
            if (m > 0) low += box.Low[column], high += box.High[column];
            if (m < 0) low -= box.High[column], high -= box.Low[column];
        }
        turned.Low[row] = low;
        turned.High[row] = high;
    }
    return turned;
}

std::array<float, 2> FaceOnAngles(const TBox& box) {
    std::array<double, 3> extent{};
    for (int i = 0; i < 3; ++i) extent[i] = std::max(0.0, static_cast<double>(box.High[i]) - box.Low[i]);
    const double largest = std::max({extent[0], extent[1], extent[2]});
    const int thinnest = static_cast<int>(std::min_element(extent.begin(), extent.end()) - extent.begin());
    if (!(largest > 0) || thinnest == 2 || extent[thinnest] >= Flatness * largest || extent[2] <= extent[thinnest])
        return {0, 0};
    // A quarter turn about x brings +y (the top) to the eye, one about y brings +x (the right side).
    return thinnest == 1 ? std::array<float, 2>{0, 90} : std::array<float, 2>{-90, 0};
}
