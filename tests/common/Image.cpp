/*
 * Holds a picture as one flat array of colours, row by row from the top left, and answers
 * questions about it. Access by coordinates goes through IndexOf, which does the bounds check,
 * while the whole-image scans walk the array directly. Callers pass a predicate, such as the one
 * Near builds, to choose which pixels count. WritePng flattens the colours to bytes and leaves the
 * file format to EncodePng.
 */
#include "Image.h"

#include "PngEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace kadrix::testing {

std::ostream& operator<<(std::ostream& out, Rgb color) {
    return out << "rgb(" << int{color.r} << ", " << int{color.g} << ", " << int{color.b} << ")";
}

namespace {

// The channels are promoted to int before the subtraction, so 10 - 250 gives -240 and a distance
// of 240 rather than wrapping around.
bool Close(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace

PixelTest Near(Rgb color, int tolerance) {
    return [color, tolerance](Rgb pixel) { return Close(pixel, color, tolerance); };
}

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

std::size_t Image::IndexOf(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                                std::to_string(width_) + "x" + std::to_string(height_) + " image");
    }
    // In an image 4 wide, pixel (1, 2) is at 2 * 4 + 1 = 9.
    return static_cast<std::size_t>(y) * width_ + x;
}

Rgb Image::Pixel(int x, int y) const { return pixels_[IndexOf(x, y)]; }

void Image::SetPixel(int x, int y, Rgb color) { pixels_[IndexOf(x, y)] = color; }

int Image::CountPixels(const PixelTest& test) const {
    int count = 0;
    for (Rgb pixel : pixels_) {
        count += test(pixel) ? 1 : 0;
    }
    return count;
}

std::optional<Rect> Image::BoundingBox(const PixelTest& test) const {
    // The box starts inside out, so the first matching pixel sets all four edges; right stays -1
    // if nothing matches.
    int left = width_, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (test(pixels_[static_cast<std::size_t>(y) * width_ + x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return std::nullopt;
    }
    // Both edges are inclusive, hence the + 1: columns 3 to 5 are 3 wide.
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

Image Image::Part(const Rect& area) const {
    Image part(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) part.SetPixel(x, y, Pixel(area.x + x, area.y + y));
    return part;
}

int Image::CountDifferences(const Image& other, int tolerance) const {
    if (other.width_ != width_ || other.height_ != height_) {
        throw std::invalid_argument("cannot compare a " + std::to_string(width_) + "x" + std::to_string(height_) +
                                    " image with a " + std::to_string(other.width_) + "x" +
                                    std::to_string(other.height_) + " one");
    }
    int count = 0;
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        count += Close(pixels_[i], other.pixels_[i], tolerance) ? 0 : 1;
    }
    return count;
}

void Image::WritePng(const std::string& path) const {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels_.size() * 3);
    for (Rgb pixel : pixels_) {
        rgb.insert(rgb.end(), {pixel.r, pixel.g, pixel.b});
    }
    std::string png = EncodePng(width_, height_, rgb);
    std::ofstream file(path, std::ios::binary);
    // The write also fails if the file could not be opened, so this one test covers both cases.
    if (!file.write(png.data(), static_cast<std::streamsize>(png.size()))) {
        throw std::runtime_error("cannot write the image to " + path);
    }
}

}  // namespace kadrix::testing
