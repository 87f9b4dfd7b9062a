// A picture of (part of) the screen, and the questions tests ask about its pixels.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kadrix::testing {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, Rgb color);

using PixelTest = std::function<bool(Rgb)>;

// Matches colours whose every channel is within the tolerance of the given one.
PixelTest Near(Rgb color, int tolerance = 0);

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgb fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Throws std::out_of_range outside the image.
    Rgb Pixel(int x, int y) const;
    void SetPixel(int x, int y, Rgb color);

    int CountPixels(const PixelTest& test) const;
    // The smallest rectangle holding every pixel that passes; nothing if none does.
    std::optional<Rect> BoundingBox(const PixelTest& test) const;
    // The pixels of that rectangle, as an image of its own; throws std::out_of_range where it is not all
    // inside.
    Image Part(const Rect& area) const;
    // Pixels where some channel differs by more than the tolerance; throws if the sizes differ.
    int CountDifferences(const Image& other, int tolerance = 0) const;
    bool operator==(const Image&) const = default;

    // For looking at a failure; throws std::runtime_error when the file cannot be written.
    void WritePng(const std::string& path) const;

private:
    std::size_t IndexOf(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

}  // namespace kadrix::testing
