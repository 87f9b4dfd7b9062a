// What an image may be for the viewer to take it, and why one is refused: every decoder checks a
// header's claims against these before it allocates.
#pragma once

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

// The largest radiance image taken: 16384 x 8192 at most, and at most 2^25 pixels (8192 x 4096, 384 MB
// of floats).
constexpr int MaxRadianceWidth = 16384;
constexpr int MaxRadianceHeight = 8192;
constexpr std::uint64_t MaxRadiancePixels = std::uint64_t{1} << 25;
// The largest radiance an environment's file gives; more is taken as this.
constexpr float MaxRadiance = 1e9f;
