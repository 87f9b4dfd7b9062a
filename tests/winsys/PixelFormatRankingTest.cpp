// The ranking shared by GLX and EGL, from tables of made-up formats: what wins, and multisampling asked
// for or not.
#include "PixelFormatRanking.h"

#include <gtest/gtest.h>

#include <vector>

namespace winsys::core {
namespace {

struct Format {
    int Samples = 0;
    int Colour = 24;  // red, green and blue together
    int Depth = 24;
    bool Slow = false;
};

int Best(const std::vector<Format>& formats, int samples) {
    std::vector<int> candidates;
    for (std::size_t i = 0; i < formats.size(); ++i) candidates.push_back(static_cast<int>(i) + 1);
    const FormatRequest request{8, 0, 16, 0, true, samples};
    return BestFormat(candidates, request, [&](int format, FormatTrait trait) {
        const Format& f = formats[static_cast<std::size_t>(format - 1)];
        switch (trait) {
        case FormatTrait::Slow: return f.Slow ? 1 : 0;
        case FormatTrait::ForeignDepth: return 0;
        case FormatTrait::DoubleBuffer: return 1;
        case FormatTrait::Samples: return f.Samples;
        case FormatTrait::ColourBits: return f.Colour;
        case FormatTrait::AlphaBits: return 0;
        case FormatTrait::DepthBits: return f.Depth;
        case FormatTrait::StencilBits: return 0;
        case FormatTrait::ExtraBuffers: return 0;
        }
        return 0;
    });
}

TEST(PixelFormatRankingTest, SamplesAreLeftOutUnlessAskedForAndThenTheNearestAtOrAboveWins) {
    struct Case {
        std::vector<Format> Formats;
        int Asked;
        int Chosen;
    };
    // clang-format off
    const Case cases[] = {
        {{{4}, {0}, {8}}, 0, 2},                     // none asked for: none, as before
        {{{4}, {0}, {8}}, 1, 2},                     // one a pixel is none
        {{{0}, {2}, {4}, {8}}, 4, 3},                // the number asked for
        {{{0}, {8}, {16}}, 4, 2},                    // else the fewest above it
        {{{0}, {2}}, 4, 2},                          // else the most below it
        {{{0}, {0, 30}}, 4, 1},                      // none at all: the closest in the other bits
        {{{4, 24, 24, true}, {0}}, 4, 2},            // a slow format stays behind a fast one
        {{{4, 30}, {4, 24}}, 4, 2},                  // and of those with the samples, the nearest bits
        {{{4, 24, 16}, {4}}, 4, 1},                  // the depth asked for (16) beats more
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(Best(c.Formats, c.Asked), c.Chosen) << "asked for " << c.Asked;
}

}  // namespace
}  // namespace winsys::core
