/*
 * Looks for a usable Xft.dpi line in the resource text first, and works from the screen's pixels
 * and millimetres only when ResourceDpi returns 0.
 */
#include "ScreenResolution.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace winsys::core {

namespace {

constexpr int Reference = 96;
constexpr int Step = Reference / 4;
constexpr double MmPerInch = 25.4;

// Xft.dpi from the database's lines ("Xft.dpi:\t192"); 0 where it is not there or not a sane number.
int ResourceDpi(const char* resources) {
    if (resources == nullptr) return 0;
    std::istringstream lines(resources);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name != "Xft.dpi") continue;
        char* end = nullptr;
        const std::string value = line.substr(colon + 1);
        // strtod skips the blanks or tab after the colon. A value that is no number or out of
        // range does not end the search, so a later Xft.dpi line can still count.
        const double dpi = std::strtod(value.c_str(), &end);
        if (end != value.c_str() && std::isfinite(dpi) && dpi >= 24 && dpi <= 2400)
            return static_cast<int>(std::lround(dpi));
    }
    return 0;
}

}  // namespace

int DotsPerInch(const char* resources, int widthPixels, int widthMillimetres) {
    if (const int dpi = ResourceDpi(resources)) return dpi;
    if (widthPixels <= 0 || widthMillimetres <= 0) return Reference;
    const double physical = widthPixels * MmPerInch / widthMillimetres;
    // For example, 2560 pixels on 344 mm give about 189 dpi, or 7.9 steps of 24; that rounds to 8
    // steps, so 192. The result never falls below two steps, 48.
    const long steps = std::lround(physical / Step);
    return steps < 2 ? 2 * Step : static_cast<int>(steps * Step);
}

}  // namespace winsys::core
