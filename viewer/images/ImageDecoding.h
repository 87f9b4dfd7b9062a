// Decoding the images that models name, from their bytes in memory: PNG through libpng, JPEG through
// libjpeg-turbo, TGA here. An image is refused where it claims more pixels than the viewer takes, or
// than its bytes can hold, before any memory is given to them.
#pragma once

#include "ImageLimits.h"
#include "Model.h"

#include <cstddef>
#include <cstdint>

// The image's pixels, rows from the bottom: red, green and blue, and alpha where the image has any.
// Throws TImageError.
TImage DecodeImage(const std::uint8_t* bytes, std::size_t size);
