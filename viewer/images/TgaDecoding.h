// Truevision TGA images, as models of the 1990s and 2000s name them: colour-mapped, true-colour and
// grey, plain or run-length encoded, in 8, 15, 16, 24 or 32 bits a pixel.
#pragma once

#include "Model.h"

#include <cstddef>
#include <cstdint>

// Whether the bytes begin with a TGA header of a kind DecodeTga reads (TGA has no signature).
bool LooksLikeTga(const std::uint8_t* bytes, std::size_t size);

// The image, rows from the bottom; throws TImageError. The pixels are not allocated before the
// bytes are found to be able to hold them.
TImage DecodeTga(const std::uint8_t* bytes, std::size_t size);
