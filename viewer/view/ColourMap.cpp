#include "ColourMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Viridis and inferno as matplotlib published them (Nathaniel Smith and Stéfan van der Walt), at
// ten evenly spaced points; between them the colour is interpolated in sRGB, which keeps their
// lightness rising (the tables' steps are short enough for the curve to stay within a shade).
constexpr std::uint32_t Viridis[] = {0x440154, 0x482878, 0x3E4A89, 0x31688E, 0x26828E,
                                     0x1F9E89, 0x35B779, 0x6DCD59, 0xB4DE2C, 0xFDE725};
constexpr std::uint32_t Inferno[] = {0x000004, 0x1B0C42, 0x4B0C6B, 0x781C6D, 0xA52C60,
                                     0xCF4446, 0xED6925, 0xFB9A06, 0xF7D03C, 0xFCFFA4};

// The colour of no value: a dull magenta, far from every colour of every map (gray's too).
constexpr std::array<float, 3> NoValue{0.75f, 0.2f, 0.55f};

template <std::size_t N>
std::array<float, 3> FromTable(const std::uint32_t (&table)[N], double t) {
    const double at = t * (N - 1);
    const std::size_t i = std::min<std::size_t>(N - 2, static_cast<std::size_t>(at));
    const double f = at - static_cast<double>(i);
    std::array<float, 3> colour{};
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        const double a = (table[i] >> shift & 0xFF) / 255.0, b = (table[i + 1] >> shift & 0xFF) / 255.0;
        colour[c] = static_cast<float>(a + (b - a) * f);
    }
    return colour;
}

// Turbo by the polynomials its author (Anton Mikhailov, Google) published as its approximation.
std::array<float, 3> Turbo(double x) {
    const double r =
        0.13572138 + x * (4.61539260 + x * (-42.66032258 + x * (132.13108234 + x * (-152.94239396 + x * 59.28637943))));
    const double g =
        0.09140261 + x * (2.19418839 + x * (4.84296658 + x * (-14.18503333 + x * (4.27729857 + x * 2.82956604))));
    const double b =
        0.10667330 + x * (12.64194608 + x * (-60.58204836 + x * (110.36276771 + x * (-89.90310912 + x * 27.34824973))));
    const auto unit = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    return {unit(r), unit(g), unit(b)};
}

}  // namespace

std::optional<TColourMap> ParseColourMap(const std::string& name) {
    if (name == "viridis") return TColourMap::Viridis;
    if (name == "inferno") return TColourMap::Inferno;
    if (name == "turbo") return TColourMap::Turbo;
    if (name == "gray" || name == "grey") return TColourMap::Gray;
    return std::nullopt;
}

const char* ColourMapNames() { return "viridis, inferno, turbo or gray"; }

std::array<float, 3> MapColour(TColourMap map, double t) {
    if (std::isnan(t)) return NoValue;
    t = std::clamp(t, 0.0, 1.0);
    switch (map) {
    case TColourMap::Viridis: return FromTable(Viridis, t);
    case TColourMap::Inferno: return FromTable(Inferno, t);
    case TColourMap::Turbo: return Turbo(t);
    case TColourMap::Gray: break;
    }
    const float v = static_cast<float>(t);
    return {v, v, v};
}
