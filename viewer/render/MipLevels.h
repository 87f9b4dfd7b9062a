// The levels of a texture's mipmap, made here rather than by the driver: Mesa's software renderer
// makes them with programs it compiles for each format (tens of milliseconds each, in a model's
// launch), and averages sRGB colours as they are encoded, which darkens them. Each level is half the
// one before (rounded down, at least 1), each texel the mean of the 2x2 texels it covers (of 2x1 or
// 1x2 where the one before is a texel wide or high; an odd last row or column of the one before is
// left out), in linear light for sRGB colours, alpha and data as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TMipLevel {
    std::uint32_t Width = 0, Height = 0;
    std::vector<std::uint8_t> Pixels;  // Channels bytes a texel, rows from the bottom, packed
};

// The level after one of width x height texels of channels (1 to 4) bytes each.
TMipLevel HalvedLevel(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                      bool srgb);
