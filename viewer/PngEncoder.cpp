#include "PngWriter.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbBottomUp) {
    if (rgbBottomUp.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        throw std::invalid_argument("the pixels do not fill the picture");
    // Written beside the target and renamed over it, so that no half-written picture is ever left there.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) throw std::runtime_error(std::strerror(errno));
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        throw std::runtime_error(std::strerror(error));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride: libpng starts at the last row of the buffer, the top one of the picture.
    const bool written = png_image_write_to_stdio(&image, file, 0, rgbBottomUp.data(), -width * 3, nullptr) != 0;
    const std::string failure = written ? "" : image.message;
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        unlink(temporary.c_str());
        throw std::runtime_error(!written ? failure : std::strerror(error));
    }
    // mkstemp makes the file readable by its owner alone; a picture is as readable as any new file.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(temporary.c_str(), 0666 & ~mask);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        unlink(temporary.c_str());
        throw std::runtime_error(std::strerror(renameError));
    }
}
