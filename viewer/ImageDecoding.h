// Decoding the images that models name, from their bytes in memory: PNG through libpng, JPEG through
// libjpeg-turbo, TGA here. An image is refused where it claims more pixels than the viewer takes, or
// than its bytes can hold, before any memory is given to them.
#pragma once

#include "Model.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Why an image cannot be shown, in words that follow its name ("is cut short").
class TImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest side and the most pixels of an image the viewer takes (a picture of 8192 x 8192).
constexpr std::uint32_t MaxImageSide = 16384;
constexpr std::uint64_t MaxImagePixels = std::uint64_t{1} << 26;

// The image's pixels, rows from the bottom: red, green and blue, and alpha where the image has any.
// Throws TImageError.
TImage DecodeImage(const std::uint8_t* bytes, std::size_t size);
