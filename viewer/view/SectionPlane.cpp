/*
 * Reads, moves, cycles and describes a cutting plane by arithmetic on the plane and the file's
 * box, keeping no state between calls. ParseSectionPlane and NextSection yield planes, and
 * MovedPlane shifts one along its normal by the measures of ReachAlong and SectionStep.
 * ClipEquation carries the result into the drawn model's frame, while SectionOverlay places
 * SectionText's wording in the corner. The formulas take Normal to be of unit length, so that
 * Offset is a distance in the file's units.
 */
#include "SectionPlane.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr double StepsAcross = 50;
constexpr float Margin = 10;  // pixels at 96 dots per inch from the client area's edges

// A whole finite number, as from_chars reads it (a leading '+' too); nothing for anything else.
std::optional<double> Number(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "5mm" fails; "inf" and "nan", which from_chars
    // accepts, fail as not finite.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A number to that many decimals, without trailing zeros, and never "-0".
std::string Decimal(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // Only text with a point is trimmed: "12.50" becomes "12.5" and "3.000" becomes "3", but "100"
    // printed without decimals keeps its zeros.
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.') out.pop_back();
    }
    // -0.001 to two decimals prints as "-0.00", which the trimming leaves as "-0".
    if (out == "-0") out = "0";
    return out;
}

// The decimals that show a tenth of the box's step.
int DecimalsFor(double step) {
    const double tenth = step / 10;
    if (!(tenth > 0)) return 3;
    // A step of 2 has the tenth 0.2, whose -log10 of about 0.7 rounds up to one decimal. The 1e-9
    // keeps a rounding error in the logarithm from adding a digit at powers of ten: 0.01 needs 2,
    // not 3.
    return std::clamp(static_cast<int>(std::ceil(-std::log10(tenth) - 1e-9)), 0, 12);
}

std::array<double, 3> BoxCentre(const TFileBox& box) {
    return {(box.Low[0] + box.High[0]) / 2, (box.Low[1] + box.High[1]) / 2, (box.Low[2] + box.High[2]) / 2};
}

}  // namespace

TSectionPlane AxisPlane(int axis, double at) {
    TSectionPlane plane;
    plane.Normal = {0, 0, 0};
    plane.Normal[static_cast<std::size_t>(axis)] = 1;
    plane.Offset = -at;
    plane.Axis = axis;
    return plane;
}

std::optional<TSectionPlane> ParseSectionPlane(const std::string& text) {
    if (text.size() >= 2 && text[1] == '=') {
        // Setting this bit turns 'X' to 'Z' into lower case and leaves lower case as it is.
        const char letter = static_cast<char>(text[0] | 0x20);
        if (letter < 'x' || letter > 'z') return std::nullopt;
        const auto at = Number(std::string_view(text).substr(2));
        if (!at) return std::nullopt;
        return AxisPlane(letter - 'x', *at);
    }
    std::array<double, 4> values{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < 4; ++i) {
        // The first three numbers end at a comma and the fourth takes all that is left, so a fifth
        // number makes Number fail on the comma.
        const std::size_t comma = i < 3 ? rest.find(',') : std::string_view::npos;
        if (i < 3 && comma == std::string_view::npos) return std::nullopt;
        const auto value = Number(rest.substr(0, comma));
        if (!value) return std::nullopt;
        values[i] = *value;
        rest = i < 3 ? rest.substr(comma + 1) : std::string_view();
    }
    const double length = std::hypot(values[0], values[1], values[2]);
    // A zero normal has no direction, and finite numbers can still have a length that overflows to
    // infinity.
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    TSectionPlane plane;
    plane.Normal = {values[0] / length, values[1] / length, values[2] / length};
    // Divided like the normal, so that the plane stays where it was: "2,0,0,-10" gets the offset
    // -5, which is x = 5.
    plane.Offset = values[3] / length;
    plane.Axis = -1;
    // A plane of the C key given as its four numbers is one.
    for (int axis = 0; axis < 3; ++axis)
        if (plane.Normal[static_cast<std::size_t>(axis)] == 1) plane.Axis = axis;
    if (plane.Axis >= 0) plane.Normal = AxisPlane(plane.Axis, 0).Normal;  // no -0 beside the 1
    return plane;
}

std::array<double, 2> ReachAlong(const TSectionPlane& plane, const TFileBox& box) {
    double least = 0, most = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        // Which side of the box gives the lesser product depends on the normal's sign: for -x and
        // a box from 2 to 5, the reach is -5 to -2.
        const double a = plane.Normal[i] * box.Low[i], b = plane.Normal[i] * box.High[i];
        least += std::min(a, b);
        most += std::max(a, b);
    }
    return {least, most};
}

double SectionStep(const TSectionPlane& plane, const TFileBox& box) {
    const std::array<double, 2> reach = ReachAlong(plane, box);
    const double extent = reach[1] - reach[0];
    return extent > 0 && std::isfinite(extent) ? extent / StepsAcross : 1;
}

TSectionPlane MovedPlane(const TSectionPlane& plane, const TFileBox& box, double steps) {
    const std::array<double, 2> reach = ReachAlong(plane, box);
    TSectionPlane moved = plane;
    // In a box from x = 0 to 100 the step is 2, so one step on from 99 stops at 100. From 120 the
    // upper bound is 120 itself: a step on stays there, a step back gives 118.
    const double at = PlanePosition(plane) + steps * SectionStep(plane, box);
    // A plane already beyond the box (given so) moves only back towards it.
    moved.Offset = -std::clamp(at, std::min(reach[0], PlanePosition(plane)), std::max(reach[1], PlanePosition(plane)));
    return moved;
}

std::optional<TSectionPlane> NextSection(const std::optional<TSectionPlane>& now, const TFileBox& box) {
    // Axes 0 and 1 go on to the next; axis 2 and the -1 of an oblique plane both end in no
    // section.
    const int next = !now ? 0 : now->Axis >= 0 && now->Axis < 2 ? now->Axis + 1 : -1;
    if (next < 0) return std::nullopt;
    return AxisPlane(next, BoxCentre(box)[static_cast<std::size_t>(next)]);
}

std::array<double, 4> ClipEquation(const TSectionPlane& plane, const std::array<double, 3>& centre, double radius) {
    // Normal . (centre + radius q) + Offset <= 0 is kept: -radius Normal . q - (Normal . centre + Offset) >= 0.
    double atCentre = plane.Offset;
    for (std::size_t i = 0; i < 3; ++i) atCentre += plane.Normal[i] * centre[i];
    // For x = 5 with the centre at x = 3 and radius 2, atCentre is -2 and the result (-2, 0, 0,
    // 2): kept up to 1 in the drawn frame, which is 3 + 2 * 1 = 5 in the file's.
    return {-radius * plane.Normal[0], -radius * plane.Normal[1], -radius * plane.Normal[2], -atCentre};
}

std::string SectionText(const TSectionPlane& plane, const TFileBox& box, const std::string& units) {
    const int decimals = DecimalsFor(SectionStep(plane, box));
    std::string text = "section ";
    if (plane.Axis >= 0) {
        text += static_cast<char>('x' + plane.Axis);
    } else {
        // The terms of the normal that show at three decimals, each with its sign.
        bool first = true;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string coefficient = Decimal(std::abs(plane.Normal[i]), 3);
            // A unit normal has a component of at least 0.57, so at least one term is left to
            // show.
            if (coefficient == "0") continue;
            const bool negative = plane.Normal[i] < 0;
            text += first ? (negative ? "-" : "") : (negative ? " - " : " + ");
            text += (coefficient == "1" ? "" : coefficient) + static_cast<char>('x' + i);
            first = false;
        }
    }
    text += " = " + Decimal(PlanePosition(plane), decimals);
    if (!units.empty()) text += " " + units;
    return text;
}

std::vector<TOverlayText> SectionOverlay(const std::optional<TSectionPlane>& plane, const TFileBox& box,
                                         const std::string& units, float scale, int width, int height) {
    if (!plane) return {};
    TOverlayText line;
    line.Text = SectionText(*plane, box, units);
    line.X = static_cast<float>(width) - Margin * scale;
    line.Y = static_cast<float>(height) - Margin * scale;
    line.Anchor = TOverlayText::TAnchor::BottomRight;
    return {line};
}
