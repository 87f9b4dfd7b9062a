// libFuzzer target: arbitrary bytes as a Radiance .hdr file. The decoder gives an image within the
// limits, of as many values as its size says, all finite and none negative, or throws TImageError.
#include "HdrDecoding.h"
#include "Require.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte chooses: the bytes as the whole file, or as the scanlines under a sound header of
    // the size the next two bytes give (8 to 71 pixels wide, so that most lines may be encoded).
    if (size < 3) return 0;
    std::string bytes;
    if (data[0] & 1) {
        bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(1 + data[2] % 16) + " +X " +
                std::to_string(8 + data[1] % 64) + "\n";
        bytes.append(reinterpret_cast<const char*>(data) + 3, size - 3);
    } else {
        bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    try {
        const TRadianceImage image =
            DecodeRadianceHdr(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        Require(
            image.Width > 0 && image.Height > 0 && image.Width <= MaxRadianceWidth && image.Height <= MaxRadianceHeight,
            "the image's size is within the limits");
        Require(image.Pixels.size() == std::size_t{3} * image.Width * image.Height, "three values a pixel");
        for (float value : image.Pixels) Require(std::isfinite(value) && value >= 0, "finite radiance, not negative");
    } catch (const TImageError&) {
    }
    return 0;
}
