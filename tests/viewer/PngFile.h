// Reading back the pictures the viewer writes (libpng).
#pragma once

#include "Image.h"

#include <string>

namespace kadrix::testing {

// The picture in the PNG file; throws std::runtime_error where it cannot be read.
Image ReadPng(const std::string& path);

}  // namespace kadrix::testing
