/*
 * Decodes PNG files through libpng's simplified API: a begin call reads the header, then a finish
 * call converts the pixels to the format set in between. ReadPng and ReadPngAlpha go through both
 * steps, while PngHasAlpha needs the header alone. Failures become exceptions carrying the path
 * and libpng's message.
 */
#include "PngFile.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace kadrix::testing {

Image ReadPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) throw std::runtime_error(path + ": " + png.message);
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    // With no background given, libpng blends transparent pixels onto the buffer, which the vector
    // has zeroed, so they darken towards black.
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) throw std::runtime_error(path + ": " + png.message);
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            // Rows are packed without padding: at width 4, pixel (1, 2) starts at byte (2 * 4 + 1)
            // * 3 = 27.
            const png_byte* p = &rgb[(static_cast<std::size_t>(y) * png.width + static_cast<std::size_t>(x)) * 3];
            image.SetPixel(x, y, {p[0], p[1], p[2]});
        }
    return image;
}

namespace {

png_image Begin(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) throw std::runtime_error(path + ": " + png.message);
    return png;
}

}  // namespace

std::vector<std::uint8_t> ReadPngAlpha(const std::string& path) {
    png_image png = Begin(path);
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) throw std::runtime_error(path + ": " + png.message);
    std::vector<std::uint8_t> alpha(rgba.size() / 4);
    for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[4 * i + 3];
    return alpha;
}

bool PngHasAlpha(const std::string& path) {
    png_image png = Begin(path);
    // Read before any format is requested, so this still describes the file.
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // No finish call follows to release libpng's read state.
    png_image_free(&png);
    return alpha;
}

}  // namespace kadrix::testing
