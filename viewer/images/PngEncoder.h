// A picture as the bytes of a PNG file (libpng).
#pragma once

#include <cstdint>
#include <vector>

// The PNG file of width x height pixels given as red, green, blue (and, with channels 4, alpha) each,
// the bottom row first, as OpenGL reads them. Throws std::runtime_error saying why it failed.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::vector<std::uint8_t>& bottomUp);
