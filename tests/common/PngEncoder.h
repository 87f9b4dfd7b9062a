// PNG files without a compression library: the pixels go into stored (uncompressed) deflate
// blocks, which every PNG reader accepts. Big files, but they are only for looking at failures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kadrix::testing {

// rgb holds width * height pixels of three bytes each, row by row from the top.
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace kadrix::testing
