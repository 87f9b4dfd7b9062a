// Reading back the pictures the viewer writes (libpng).
#pragma once

#include "Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kadrix::testing {

// The picture in the PNG file; throws std::runtime_error where it cannot be read.
Image ReadPng(const std::string& path);
// Its alpha channel, row by row from the top (255 everywhere for a picture without one); throws as
// ReadPng does.
std::vector<std::uint8_t> ReadPngAlpha(const std::string& path);
// Whether the file itself has an alpha channel.
bool PngHasAlpha(const std::string& path);

}  // namespace kadrix::testing
