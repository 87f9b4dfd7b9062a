// Writing a picture as a PNG file (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels (red, green, blue each, the bottom row first, as OpenGL reads them)
// into path, whole or not at all: a file already there is replaced only once the new one is
// complete. Throws std::runtime_error saying why it failed.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbBottomUp);
