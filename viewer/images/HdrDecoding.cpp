// The Radiance .hdr decoder, and the reading of an environment's file of either kind.
#include "HdrDecoding.h"

#include "ExrDecoding.h"
#include "LoadError.h"
#include "MappedFile.h"
#include "PrintableText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// The longest line of the header taken, and the most header lines: a real header holds a few dozen
// short ones.
constexpr std::size_t MaxHeaderLine = 4096;
constexpr int MaxHeaderLines = 4096;

std::string Size(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

class THdrReader {
public:
    THdrReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    TRadianceImage Decode() {
        const std::string_view magic = Line();
        // "#?" and the writing program's name: RADIANCE and RGBE mostly, but Radiance's own reader
        // takes any.
        if (!magic.starts_with("#?")) throw TImageError("is not a Radiance .hdr file");
        for (int lines = 0;; ++lines) {
            if (lines == MaxHeaderLines) throw TImageError("has a header of more than 4096 lines");
            const std::string_view line = Line();
            if (line.empty()) break;
            if (line.starts_with("FORMAT=")) {
                const std::string_view format = line.substr(7);
                if (format == "32-bit_rle_xyze")
                    throw TImageError("is in CIE XYZ (32-bit_rle_xyze), which is not read: only RGB (32-bit_rle_rgbe)");
                if (format != "32-bit_rle_rgbe")
                    throw TImageError("has an unknown FORMAT: " + PrintableText(std::string(format)));
            }
            // Other variables (EXPOSURE, GAMMA, PRIMARIES, SOFTWARE...) are passed over: the radiance is
            // taken as the file holds it, as other viewers do; --exposure scales the picture.
        }
        ReadResolution(Line());

        // The fewest bytes the scanlines can be in: each channel of a run-length encoded line in runs of
        // at most 127 bytes, two bytes each, or a flat line of four bytes a pixel.
        const std::uint64_t flatLine = std::uint64_t{4} * width_;
        const std::uint64_t encodedLine = Encodable() ? 4 + 4 * 2 * ((std::uint64_t{width_} + 126) / 127) : flatLine;
        if ((size_ - at_) / std::min(flatLine, encodedLine) < height_)
            throw TImageError("is cut short: its " + Size(width_, height_) + " cannot be in " + std::to_string(size_) +
                              " bytes");

        TRadianceImage image;
        image.Width = static_cast<int>(width_);
        image.Height = static_cast<int>(height_);
        image.Pixels.resize(std::size_t{3} * width_ * height_);
        std::vector<std::uint8_t> rgbe(std::size_t{4} * width_);
        for (std::uint32_t line = 0; line < height_; ++line) {
            ReadScanline(rgbe);
            const std::uint32_t row = bottomUp_ ? height_ - 1 - line : line;
            float* out = &image.Pixels[std::size_t{3} * width_ * row];
            for (std::uint32_t x = 0; x < width_; ++x) {
                const std::uint8_t* p = &rgbe[std::size_t{4} * (rightToLeft_ ? width_ - 1 - x : x)];
                // Radiance's own decoding: each mantissa's middle, times 2^(exponent - 136).
                const float scale = p[3] == 0 ? 0.0f : std::ldexp(1.0f, p[3] - 136);
                for (int c = 0; c < 3; ++c) out[3 * x + c] = p[3] == 0 ? 0.0f : (p[c] + 0.5f) * scale;
            }
        }
        return image;
    }

private:
    // The next line of text, without its newline.
    std::string_view Line() {
        const std::size_t start = at_;
        const std::size_t limit = std::min(size_, start + MaxHeaderLine + 1);
        const void* end = std::memchr(bytes_ + start, '\n', limit - start);
        if (!end) {
            if (limit == size_) throw TImageError("is cut short in its header");
            throw TImageError("has a header line longer than 4096 bytes");
        }
        std::size_t length = static_cast<const std::uint8_t*>(end) - (bytes_ + start);
        at_ = start + length + 1;
        // A file written with DOS's line ends.
        if (length > 0 && bytes_[start + length - 1] == '\r') --length;
        return {reinterpret_cast<const char*>(bytes_ + start), length};
    }

    // "-Y H +X W": rows from the top, each from the left; +Y has them from the bottom, -X from the
    // right. The forms with columns first (+X W -Y H...), images turned through a right angle, are refused.
    void ReadResolution(std::string_view line) {
        const std::string text(line);
        char ySign = 0, xSign = 0, yAxis = 0, xAxis = 0;
        unsigned long height = 0, width = 0;
        int consumed = 0;
        if (std::sscanf(text.c_str(), " %c%c %9lu %c%c %9lu %n", &ySign, &yAxis, &height, &xSign, &xAxis, &width,
                        &consumed) != 6 ||
            static_cast<std::size_t>(consumed) != text.size() || (ySign != '-' && ySign != '+') ||
            (xSign != '-' && xSign != '+'))
            throw TImageError("has no resolution line (such as -Y 512 +X 1024) after its header");
        if (yAxis == 'X' && xAxis == 'Y')
            throw TImageError("has its columns first (" + PrintableText(text) +
                              "), an orientation that is not read: only -Y H +X W and its mirror images");
        if (yAxis != 'Y' || xAxis != 'X')
            throw TImageError("has no resolution line (such as -Y 512 +X 1024) after its header");
        if (width == 0 || height == 0) throw TImageError("has no pixels");
        if (width > MaxRadianceWidth || height > MaxRadianceHeight || std::uint64_t{width} * height > MaxRadiancePixels)
            throw TImageError("is too large: " + Size(width, height) + " (at most " +
                              Size(MaxRadianceWidth, MaxRadianceHeight) + " and " + std::to_string(MaxRadiancePixels) +
                              " pixels)");
        width_ = static_cast<std::uint32_t>(width);
        height_ = static_cast<std::uint32_t>(height);
        bottomUp_ = ySign == '+';
        rightToLeft_ = xSign == '-';
    }

    // Whether the lines may be run-length encoded: the encoding holds lines of 8 to 32767 pixels.
    bool Encodable() const { return width_ >= 8 && width_ < 32768; }

    std::uint8_t Byte() {
        if (at_ == size_) throw TImageError("is cut short in its pixels");
        return bytes_[at_++];
    }

    void ReadScanline(std::vector<std::uint8_t>& rgbe) {
        if (size_ - at_ < 4) throw TImageError("is cut short in its pixels");
        const std::uint8_t* p = bytes_ + at_;
        // A run-length encoded line begins 2, 2 and its length in two bytes, the first below 128 (as
        // Radiance tells them: a flat pixel of red and green 2 has a blue of 128 or more, its largest).
        if (Encodable() && p[0] == 2 && p[1] == 2 && (p[2] & 0x80) == 0) {
            if ((std::uint32_t{p[2]} << 8 | p[3]) != width_)
                throw TImageError("has a run-length encoded line of " +
                                  std::to_string(std::uint32_t{p[2]} << 8 | p[3]) + " pixels in an image " +
                                  std::to_string(width_) + " wide");
            at_ += 4;
            for (int channel = 0; channel < 4; ++channel) {
                for (std::uint32_t x = 0; x < width_;) {
                    const std::uint8_t code = Byte();
                    if (code > 128) {
                        // A run: the next byte, code - 128 times.
                        const std::uint32_t count = code - 128u;
                        if (count > width_ - x) throw TImageError("has a run past the end of a line");
                        const std::uint8_t value = Byte();
                        for (std::uint32_t i = 0; i < count; ++i) rgbe[std::size_t{4} * x++ + channel] = value;
                    } else {
                        // That many bytes as they are.
                        if (code == 0) throw TImageError("has a run of no bytes");
                        if (code > width_ - x) throw TImageError("has a run past the end of a line");
                        if (size_ - at_ < code) throw TImageError("is cut short in its pixels");
                        for (std::uint32_t i = 0; i < code; ++i) rgbe[std::size_t{4} * x++ + channel] = bytes_[at_++];
                    }
                }
            }
            return;
        }
        if (size_ - at_ < rgbe.size()) throw TImageError("is cut short in its pixels");
        std::memcpy(rgbe.data(), bytes_ + at_, rgbe.size());
        at_ += rgbe.size();
        // Pixels 1, 1, 1, n are the runs of the encoding before Radiance 2 (no colour is written so: a
        // pixel's largest mantissa is at least 128).
        for (std::size_t i = 0; i < rgbe.size(); i += 4)
            if (rgbe[i] == 1 && rgbe[i + 1] == 1 && rgbe[i + 2] == 1)
                throw TImageError("uses the run-length encoding before Radiance 2, which is not read");
    }

    const std::uint8_t* bytes_;
    std::size_t size_, at_ = 0;
    std::uint32_t width_ = 0, height_ = 0;
    bool bottomUp_ = false, rightToLeft_ = false;
};

// An environment's image is equirectangular: twice as wide as it is high, to within a tenth.
void CheckEquirectangular(const TRadianceImage& image) {
    const std::uint64_t w = image.Width, h = image.Height;
    if (w * 10 < h * 18 || w * 10 > h * 22)
        throw TImageError("is " + Size(w, h) + ", not an equirectangular panorama (twice as wide as high)");
}

}  // namespace

TRadianceImage DecodeRadianceHdr(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) throw TImageError("is empty");
    return THdrReader(bytes, size).Decode();
}

std::optional<TRadianceImage> ReadRadianceFile(const std::string& path, std::string& why) {
    try {
        TRadianceImage image;
        {
            const TMappedFile file(path);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.Data());
            static constexpr std::uint8_t exrMagic[] = {0x76, 0x2f, 0x31, 0x01};
            if (file.Size() >= 4 && std::memcmp(bytes, exrMagic, 4) == 0) {
                if (!OpenExrBuiltIn())
                    throw TImageError("is an OpenEXR file, and this kadrix-view is built without OpenEXR");
                image = DecodeOpenExr(path);
            } else if (file.Size() >= 2 && bytes[0] == '#' && bytes[1] == '?') {
                image = DecodeRadianceHdr(bytes, file.Size());
            } else if (file.Size() == 0) {
                throw TImageError("is empty");
            } else {
                throw TImageError("is neither a Radiance .hdr nor an OpenEXR file");
            }
        }
        CheckEquirectangular(image);
        // No radiance beyond a billion (a sun is of some hundred thousand): the sums over a level of the
        // prefiltering stay finite.
        for (float& value : image.Pixels) value = std::min(value, MaxRadiance);
        return image;
    } catch (const TImageError& error) {
        why = PrintableText(path) + ": " + error.what();
    } catch (const TLoadError& error) {
        why = PrintableText(path) + ": " + error.what();
    } catch (const std::bad_alloc&) {
        why = PrintableText(path) + ": needs more memory than is left";
    }
    return std::nullopt;
}
