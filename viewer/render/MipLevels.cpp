/*
 * Makes one smaller image out of a larger one by taking the mean of small boxes of texels, channel
 * by channel. Bytes become floats, through a table for sRGB colours, are averaged, and are encoded
 * back to bytes. The rows are shared out among pieces of work, which have only the source and the
 * table in common.
 */
#include "MipLevels.h"

#include "ColourSpace.h"
#include "ParallelFor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Each sRGB byte's linear value.
const std::array<float, 256>& LinearOfByte() {
    // Built at the first call and kept. HalvedLevel asks for it before the pieces start, so they
    // only read it.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i) values[static_cast<std::size_t>(i)] = SrgbToLinear(static_cast<float>(i) / 255);
        return values;
    }();
    return table;
}

std::uint8_t Byte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

}  // namespace

TMipLevel HalvedLevel(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                      bool srgb) {
    TMipLevel level;
    level.Width = std::max<std::uint32_t>(1, width / 2);
    level.Height = std::max<std::uint32_t>(1, height / 2);
    level.Pixels.resize(std::size_t{level.Width} * level.Height * channels);
    // A side of one texel has no second one to read. A 1x4 image so takes 1x2 boxes, with a share
    // of 0.5.
    const std::size_t across = width > 1 ? 2 : 1, down = height > 1 ? 2 : 1;
    const float share = 1.0f / static_cast<float>(across * down);
    const std::array<float, 256>& linear = LinearOfByte();
    // The colours' channels of an sRGB image: all but the alpha of two or four.
    const std::uint32_t colours = srgb ? (channels == 2 || channels == 4 ? channels - 1 : channels) : 0;
    // Each piece writes the rows from first to end alone, so the pieces need no lock.
    ParallelFor(level.Height, PieceCount(std::size_t{level.Width} * level.Height, 1 << 16),
                [&](std::size_t, std::size_t first, std::size_t end) {
                    for (std::size_t y = first; y < end; ++y)
                        for (std::size_t x = 0; x < level.Width; ++x)
                            for (std::uint32_t c = 0; c < channels; ++c) {
                                float sum = 0;
                                for (std::size_t dy = 0; dy < down; ++dy)
                                    for (std::size_t dx = 0; dx < across; ++dx) {
                                        const std::uint8_t value =
                                            pixels[((2 * y + dy) * width + 2 * x + dx) * channels + c];
                                        sum += c < colours ? linear[value] : static_cast<float>(value) / 255;
                                    }
                                const float mean = sum * share;
                                level.Pixels[(y * level.Width + x) * channels + c] =
                                    Byte(c < colours ? LinearToSrgb(mean) : mean);
                            }
                });
    return level;
}
