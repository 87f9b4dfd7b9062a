#include "MipLevels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(MipLevelsTest, EachTexelIsTheMeanOfThoseItCoversInLinearLightForColours) {
    const struct {
        const char* Case;
        std::uint32_t Width, Height, Channels;
        bool Srgb;
        std::vector<std::uint8_t> Pixels;
        std::uint32_t HalfWidth, HalfHeight;
        std::vector<std::uint8_t> Half;
    } cases[] = {
        // Black and white: half of the light, which sRGB encodes as 188, not the 128 of the codes' mean.
        {"sRGB grey", 2, 2, 1, true, {0, 255, 0, 255}, 1, 1, {188}},
        {"data", 2, 2, 1, false, {0, 255, 0, 255}, 1, 1, {128}},
        // The alpha of an sRGB image is linear.
        {"alpha", 2, 1, 2, true, {0, 0, 255, 255}, 1, 1, {188, 128}},
        {"colours and alpha", 2, 1, 4, true, {255, 0, 0, 255, 0, 0, 255, 0}, 1, 1, {188, 0, 188, 128}},
        // A texel wide: pairs down it; an odd last row left out.
        {"one wide", 1, 5, 1, false, {10, 20, 30, 40, 200}, 1, 2, {15, 35}},
        {"odd", 3, 2, 1, false, {0, 100, 255, 50, 150, 255}, 1, 1, {75}},
        {"rows", 4, 2, 1, false, {0, 2, 4, 6, 10, 12, 14, 16}, 2, 1, {6, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const TMipLevel half = HalvedLevel(c.Pixels.data(), c.Width, c.Height, c.Channels, c.Srgb);
        EXPECT_EQ(half.Width, c.HalfWidth);
        EXPECT_EQ(half.Height, c.HalfHeight);
        EXPECT_EQ(half.Pixels, c.Half);
    }
}

}  // namespace
