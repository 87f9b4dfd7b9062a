#include "PngEncoder.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <string>

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::vector<std::uint8_t>& bottomUp) {
    if ((channels != 3 && channels != 4) ||
        bottomUp.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels)
        throw std::invalid_argument("the pixels do not fill the picture");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A negative stride: libpng starts at the last row of the buffer, the top one of the picture.
    const png_int_32 stride = -width * channels;
    // Room for the largest file such a picture can make, so that it is compressed once.
    std::vector<std::uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = bytes.size();
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, bottomUp.data(), stride, nullptr) == 0)
        throw std::runtime_error(std::string("cannot make the PNG file: ") + image.message);
    bytes.resize(size);
    return bytes;
}
