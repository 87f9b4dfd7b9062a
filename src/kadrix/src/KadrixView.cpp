/*
 * Writes a camera view as one line of text, reads such a line back, and computes the views on the
 * way between two of them. Writing and reading share the same labels in the same order, so a
 * change to one needs the same change in the other. The blend takes its fraction as given; a
 * caller that wants a soft start and stop passes time through EaseInOut first.
 */
#include "kadrix/KadrixView.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace kadrix {

namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same float,
// whatever the locale: 0.1f becomes "0.1".
std::string Number(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Reads "name=" and a number at text's start, and moves past them.
bool ReadNumber(std::string_view& text, std::string_view name, float& value) {
    // On failure text may already have lost the name, so the caller has to give up the whole line.
    if (text.substr(0, name.size()) != name) return false;
    text.remove_prefix(name.size());
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return false;
    text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
    return true;
}

// The angle from a to b the shorter way round, in degrees.
double Turn(double a, double b) {
    // From 350 to 10 the difference is -340, and the remainder gives +20.
    const double turn = std::remainder(b - a, 360.0);
    return std::isfinite(turn) ? turn : b - a;
}

}  // namespace

std::string ViewToText(const TKadrixView& view) {
    return "view r=" + Number(view.CameraR) + " phi=" + Number(view.CameraPhi) + " theta=" + Number(view.CameraTheta) +
           " pan=" + Number(view.PanX) + "," + Number(view.PanY) + " speed=" + Number(view.SpeedPhi) + "," +
           Number(view.SpeedTheta);
}

std::optional<TKadrixView> ViewFromText(const std::string& line) {
    std::string_view text(line);
    TKadrixView view;
    if (!ReadNumber(text, "view r=", view.CameraR) || !ReadNumber(text, " phi=", view.CameraPhi) ||
        !ReadNumber(text, " theta=", view.CameraTheta) || !ReadNumber(text, " pan=", view.PanX) ||
        !ReadNumber(text, ",", view.PanY) || !ReadNumber(text, " speed=", view.SpeedPhi) ||
        !ReadNumber(text, ",", view.SpeedTheta))
        return std::nullopt;
    // Anything left after the last number rejects the line, as does a distance of zero or less.
    if (!text.empty() || !(view.CameraR > 0)) return std::nullopt;
    return view;
}

// At 0.25 this gives 0.0625 * 2.5 = 0.15625. The negated test sends NaN to 0 as well.
double EaseInOut(double t) {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return t * t * (3 - 2 * t);
}

TKadrixView ViewBetween(const TKadrixView& from, const TKadrixView& to, double s) {
    if (!(s > 0)) return from;
    if (s >= 1) return to;
    const auto line = [s](float a, float b) { return static_cast<float>(a + (static_cast<double>(b) - a) * s); };
    const auto round = [s](float a, float b) { return static_cast<float>(a + Turn(a, b) * s); };
    TKadrixView view;
    // Distance changes by equal factors, not equal steps: halfway from 1 to 100 is 10. The next
    // line falls back to a straight line where the power yields no finite, positive float.
    view.CameraR = static_cast<float>(from.CameraR * std::pow(static_cast<double>(to.CameraR) / from.CameraR, s));
    if (!std::isfinite(view.CameraR) || !(view.CameraR > 0)) view.CameraR = line(from.CameraR, to.CameraR);
    view.CameraPhi = round(from.CameraPhi, to.CameraPhi);
    view.CameraTheta = round(from.CameraTheta, to.CameraTheta);
    view.PanX = line(from.PanX, to.PanX);
    view.PanY = line(from.PanY, to.PanY);
    view.SpeedPhi = view.SpeedTheta = 0;
    return view;
}

}  // namespace kadrix
