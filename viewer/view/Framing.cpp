#include "Framing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The view form's view is 0.2 scene units wide at its near plane 0.3 (its height follows the client
// area's proportions): the tangent of half the angle across is 1/3.
constexpr double HalfWidthTangent = 0.1 / 0.3;
// The share of the client area's half-extent that the sphere's outline may reach.
constexpr double Fill = 0.95;
// How much thinner than its largest side a box's thinnest side is for it to count as flat.
constexpr double Flatness = 0.2;
// The three-quarter view: the model turned to show its right side beside its front, and seen from
// above. With the light above left of the eye its top, front and right side then differ in brightness.
constexpr float QuarterTurn = -40;
constexpr float QuarterElevation = 30;
// The least distance between the eye and the nearest point of the model (the unit sphere's units).
constexpr double LeastGap = 0.1;

constexpr double Radians = std::numbers::pi / 180;

std::array<double, 3> Extents(const TBox& box) {
    std::array<double, 3> extent{};
    for (int i = 0; i < 3; ++i) extent[i] = std::max(0.0, static_cast<double>(box.High[i]) - box.Low[i]);
    return extent;
}

TMatrix3 Times(const TMatrix3& a, const TMatrix3& b) {
    TMatrix3 product{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int k = 0; k < 3; ++k) product[row][column] += a[row][k] * b[k][column];
    return product;
}

// Right-handed turns by degrees, as glRotate makes them.
TMatrix3 AboutY(double degrees) {
    const double c = std::cos(degrees * Radians), s = std::sin(degrees * Radians);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
TMatrix3 AboutX(double degrees) {
    const double c = std::cos(degrees * Radians), s = std::sin(degrees * Radians);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

// The angle of the fan's direction i from straight on.
double FanAngle(int i) { return i * (std::numbers::pi / 2) / TFootprint::Steps; }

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
    if (up.Axis == 0 && up.Sign > 0) return {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};   // a quarter about z
    if (up.Axis == 0) return {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};                  // the other quarter
    if (up.Axis == 1 && up.Sign < 0) return {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};  // half a turn about x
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
    const std::array<double, 3> extent = Extents(box);
    const double largest = std::max({extent[0], extent[1], extent[2]});
    const int thinnest = static_cast<int>(std::min_element(extent.begin(), extent.end()) - extent.begin());
    if (!(largest > 0) || thinnest == 2 || extent[thinnest] >= Flatness * largest || extent[2] <= extent[thinnest])
        return {0, 0};
    // A quarter turn about x brings +y (the top) to the eye, one about y brings +x (the right side).
    return thinnest == 1 ? std::array<float, 2>{0, 90} : std::array<float, 2>{-90, 0};
}

bool IsFlat(const TBox& box) {
    const std::array<double, 3> extent = Extents(box);
    const double largest = std::max({extent[0], extent[1], extent[2]});
    return !(largest > 0) || std::min({extent[0], extent[1], extent[2]}) < Flatness * largest;
}

TViewAngles FirstViewAngles(const TBox& box) {
    if (IsFlat(box)) {
        const auto [phi, theta] = FaceOnAngles(box);
        return {0, phi, theta};
    }
    return {QuarterTurn, 0, QuarterElevation};
}

TMatrix3 EyeRotation(const TViewAngles& angles, const TRotation& up) {
    // The view form turns about y by phi, then about x by theta, the model being drawn after both;
    // the viewer turns it about its up axis, and its up turn comes last of all (first on a point).
    TMatrix3 turnUp{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) turnUp[row][column] = up[row][column];
    return Times(Times(AboutY(angles.Phi), AboutX(angles.Theta)), Times(AboutY(angles.Turn), turnUp));
}

TFootprint::TFootprint(const TMatrix3& toEye) : toEye_(toEye) {}

void TFootprint::Add(const float* points, std::size_t count, const TBox& within) {
    // In blocks of points in the eye's frame, each direction's reach over a block in one loop.
    constexpr std::size_t Block = 1024;
    constexpr int Directions = 2 * Steps + 1;
    std::array<float, Directions> sines{}, cosines{};
    for (int i = 0; i < Directions; ++i) {
        sines[i] = static_cast<float>(std::sin(FanAngle(i - Steps)));
        cosines[i] = static_cast<float>(std::cos(FanAngle(i - Steps)));
    }
    std::array<float, Directions> across, up;
    across.fill(-std::numeric_limits<float>::infinity());
    up.fill(-std::numeric_limits<float>::infinity());
    std::array<float, Block> x, y, z;  // 12 kB
    float m[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) m[row][column] = static_cast<float>(toEye_[row][column]);
    bool any = false;
    for (std::size_t start = 0; start < count;) {
        std::size_t taken = 0;
        for (; start < count && taken < Block; ++start) {
            const float* p = points + 3 * start;
            bool inside = true;
            for (int i = 0; i < 3; ++i) inside = inside && p[i] >= within.Low[i] && p[i] <= within.High[i];
            if (!inside) continue;  // stray, or not a number
            x[taken] = m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2];
            y[taken] = m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2];
            z[taken] = m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2];
            ++taken;
        }
        if (taken == 0) continue;
        any = true;
        // A full block whatever was taken, the rest the first point again: a loop of a fixed count,
        // which the compiler makes into vector instructions at -O2 too.
        std::fill(x.begin() + taken, x.end(), x[0]);
        std::fill(y.begin() + taken, y.end(), y[0]);
        std::fill(z.begin() + taken, z.end(), z[0]);
        for (int i = 0; i < Directions; ++i) {
            const float s = sines[i], c = cosines[i];
            // Lanes of their own, which the compiler keeps in one vector register each.
            constexpr int Lanes = 8;
            float reachAcross[Lanes], reachUp[Lanes];
            for (int l = 0; l < Lanes; ++l) reachAcross[l] = across[i], reachUp[l] = up[i];
            for (std::size_t k = 0; k < Block; k += Lanes)
                for (int l = 0; l < Lanes; ++l) {
                    const float a = x[k + l] * s + z[k + l] * c, b = y[k + l] * s + z[k + l] * c;
                    reachAcross[l] = reachAcross[l] < a ? a : reachAcross[l];
                    reachUp[l] = reachUp[l] < b ? b : reachUp[l];
                }
            for (int l = 0; l < Lanes; ++l) {
                across[i] = std::max(across[i], reachAcross[l]);
                up[i] = std::max(up[i], reachUp[l]);
            }
        }
    }
    if (!any) return;
    // A float's rounding of a point's reach, taken up by a step outwards.
    for (int i = 0; i < Directions; ++i) {
        const double reachAcross = across[i] + 1e-6 * (std::abs(across[i]) + 1);
        const double reachUp = up[i] + 1e-6 * (std::abs(up[i]) + 1);
        across_[i] = empty_ ? reachAcross : std::max(across_[i], reachAcross);
        up_[i] = empty_ ? reachUp : std::max(up_[i], reachUp);
    }
    empty_ = false;
}

void TFootprint::AddCorners(const TBox& box) {
    std::array<float, 24> corners{};
    for (int corner = 0; corner < 8; ++corner)
        for (int i = 0; i < 3; ++i) corners[3 * corner + i] = (corner >> i & 1) ? box.High[i] : box.Low[i];
    Add(corners.data(), 8, box);
}

double TFootprint::Reach(const std::array<double, 2 * Steps + 1>& reach, double t, int sign) const {
    // The direction (sign, t) / |(sign, t)|, at g from straight on: between the fan's i and i + 1, where
    // it is a sum a n_i + b n_(i+1) with a, b >= 0, no point reaches further than a h_i + b h_(i+1).
    const double g = std::atan2(1.0, t);
    const double step = FanAngle(1);
    const int i = std::min(Steps - 1, static_cast<int>(std::floor(g / step)));
    const double low = FanAngle(i), high = FanAngle(i + 1);
    const auto at = [&](int k) { return reach[Steps + sign * k]; };
    const double bound = (std::sin(high - g) * at(i) + std::sin(g - low) * at(i + 1)) / std::sin(step);
    return bound * std::hypot(1.0, t);
}

TFit TFootprint::Fit(int width, int height) const {
    const double proportions = width > 0 && height > 0 ? static_cast<double>(height) / width : 1;
    if (empty_) return {FramingDistance(1, width, height), 0, 0};
    // The eye at distance d sees a point of the eye's frame (x, y, z), panned by p, within a tangent
    // s of the view's axis where |x + p| <= s (d - z). For all points, both sides at s exactly: where
    // s d - p = max(s z + x) and s d + p = max(s z - x), that is d = (max(s z + x) + max(s z - x)) / 2s
    // and p = (max(s z - x) - max(s z + x)) / 2. The nearer the eye, the wider the s that needs.
    const auto distanceFor = [this](int axis, double s) {
        const auto& reach = axis == 0 ? across_ : up_;
        return (Reach(reach, s, 1) + Reach(reach, s, -1)) / (2 * s);
    };
    const double tangents[2] = {HalfWidthTangent * Fill, HalfWidthTangent * proportions * Fill};
    // The eye where the tighter direction reaches its margin, and never at the model.
    double distance = up_[Steps] + LeastGap;  // up_[Steps] is the reach towards the eye
    for (int axis = 0; axis < 2; ++axis) distance = std::max(distance, distanceFor(axis, tangents[axis]));
    // In the other direction the points reach less far: the tangent at which they would need that
    // distance, by halving (the distance falls as the tangent grows), both sides reaching it.
    double pans[2] = {};
    for (int axis = 0; axis < 2; ++axis) {
        double low = 1e-9, high = tangents[axis];
        if (distanceFor(axis, high) < distance && distanceFor(axis, low) > distance)
            for (int step = 0; step < 60; ++step) {
                const double middle = (low + high) / 2;
                (distanceFor(axis, middle) > distance ? low : high) = middle;
            }
        const auto& reach = axis == 0 ? across_ : up_;
        pans[axis] = (Reach(reach, high, -1) - Reach(reach, high, 1)) / 2;
    }
    for (double& pan : pans)
        if (std::abs(pan) < 1e-4 * distance) pan = 0;
    return {static_cast<float>(distance), static_cast<float>(pans[0]), static_cast<float>(pans[1])};
}

TFit TFootprint::FitParallel(int width, int height) const {
    const double proportions = width > 0 && height > 0 ? static_cast<double>(height) / width : 1;
    if (empty_) return {FramingDistance(1, width, height), 0, 0};
    // Sideways, the fan's ends: the farthest reach towards +x (+y) and towards -x (-y).
    const double halfAcross = (across_[2 * Steps] + across_[0]) / 2, halfUp = (up_[2 * Steps] + up_[0]) / 2;
    double distance =
        std::max(halfAcross / (HalfWidthTangent * Fill), halfUp / (HalfWidthTangent * proportions * Fill));
    if (!(distance > 0)) distance = FramingDistance(1, width, height);
    double pans[2] = {(across_[0] - across_[2 * Steps]) / 2, (up_[0] - up_[2 * Steps]) / 2};
    for (double& pan : pans)
        if (std::abs(pan) < 1e-4 * distance) pan = 0;
    return {static_cast<float>(distance), static_cast<float>(pans[0]), static_cast<float>(pans[1])};
}
