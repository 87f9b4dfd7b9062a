#include "PixelFormatRanking.h"

#include <algorithm>
#include <array>

namespace winsys::core {

bool AsksForWindowFormat(const PIXELFORMATDESCRIPTOR& descriptor) {
    constexpr DWORD required = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    return (descriptor.dwFlags & required) == required && descriptor.iPixelType == PFD_TYPE_RGBA;
}

FormatRequest RequestOf(const PIXELFORMATDESCRIPTOR& descriptor, int samples) {
    return FormatRequest{std::min(8, descriptor.cColorBits / 3), descriptor.cAlphaBits, descriptor.cDepthBits,
                         descriptor.cStencilBits, (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0,
                         std::max(0, samples)};
}

namespace {

// The cost of a format's samples: none are best unless some are asked for; then the fewest at or above
// the number asked for, and below it the most there are, each of those worse than any above.
int SamplesCost(int samples, int asked) {
    if (asked <= 1) return samples;
    constexpr int Below = 1 << 16;
    return samples >= asked ? samples - asked : Below + (asked - samples);
}

}  // namespace

int BestFormat(const std::vector<int>& candidates, const FormatRequest& request, const FormatQuestion& ask) {
    // The terms of a format's cost, most important first; a smaller cost is a better format.
    constexpr int Terms = 8;
    const auto term = [&](int format, int index) {
        switch (index) {
        case 0: return ask(format, FormatTrait::Slow);
        case 1: return ask(format, FormatTrait::ForeignDepth);
        case 2: return ask(format, FormatTrait::DoubleBuffer) == (request.DoubleBuffer ? 1 : 0) ? 0 : 1;
        case 3: return SamplesCost(ask(format, FormatTrait::Samples), request.Samples);
        case 4: return ask(format, FormatTrait::ColourBits) - 3 * request.BitsPerColour;
        case 5: return ask(format, FormatTrait::AlphaBits) - request.AlphaBits;
        case 6:
            return ask(format, FormatTrait::DepthBits) - request.DepthBits + ask(format, FormatTrait::StencilBits) -
                   request.StencilBits;
        default: return ask(format, FormatTrait::ExtraBuffers);
        }
    };
    int best = 0;
    std::array<int, Terms> bestCost{};
    // The costs are compared term by term, each asked for only while the terms before it are equal.
    for (int format : candidates) {
        if (best == 0) {
            best = format;
            for (int i = 0; i < Terms; ++i) bestCost[i] = term(format, i);
        } else {
            for (int i = 0; i < Terms; ++i) {
                const int value = term(format, i);
                if (value > bestCost[i]) break;
                if (value < bestCost[i]) {
                    best = format;
                    bestCost[i] = value;
                    for (int j = i + 1; j < Terms; ++j) bestCost[j] = term(format, j);
                    break;
                }
            }
        }
        // Every term is at least 0, so a format that costs nothing cannot be beaten by a later one.
        if (std::all_of(bestCost.begin(), bestCost.end(), [](int value) { return value == 0; })) break;
    }
    return best;
}

}  // namespace winsys::core
