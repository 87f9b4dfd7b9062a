// OpenEXR files through the OpenEXR library (its C++ API), where the build found it.
#include "ExrDecoding.h"


#ifdef KADRIX_VIEWER_OPENEXR
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfRgbaFile.h>
#endif

#include "PrintableText.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#ifdef KADRIX_VIEWER_OPENEXR

bool OpenExrBuiltIn() { return true; }

TRadianceImage DecodeOpenExr(const std::string& path) {
    try {
        Imf::InputFile file(path.c_str());
        const Imf::Header& header = file.header();
        const Imath::Box2i window = header.dataWindow();
        // The data window's corners are any ints: its size in 64 bits, checked before anything is
        // given memory.
        const std::int64_t width = std::int64_t{window.max.x} - window.min.x + 1;
        const std::int64_t height = std::int64_t{window.max.y} - window.min.y + 1;
        if (width <= 0 || height <= 0) throw TImageError("has no pixels");
        if (width > MaxRadianceWidth || height > MaxRadianceHeight ||
            static_cast<std::uint64_t>(width * height) > MaxRadiancePixels)
            throw TImageError("is too large: " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels (at most " + std::to_string(MaxRadianceWidth) + " x " +
                              std::to_string(MaxRadianceHeight) + " and " + std::to_string(MaxRadiancePixels) +
                              " pixels)");
        TRadianceImage image;
        image.Width = static_cast<int>(width);
        image.Height = static_cast<int>(height);
        image.Pixels.assign(static_cast<std::size_t>(width * height) * 3, 0.0f);
        const Imf::ChannelList& channels = header.channels();
        const bool rgb = channels.findChannel("R") && channels.findChannel("G") && channels.findChannel("B");
        if (rgb || channels.findChannel("Y")) {
            // Each channel, whatever its type, as floats into its place of each pixel; a grey image's
            // luminance into all three.
            Imf::FrameBuffer frame;
            const std::size_t xStride = 3 * sizeof(float), yStride = xStride * image.Width;
            const char* names[3] = {"R", "G", "B"};
            for (int c = 0; c < 3; ++c)
                frame.insert(rgb ? names[c] : "Y",
                             Imf::Slice::Make(Imf::FLOAT, image.Pixels.data() + c, window, xStride, yStride));
            file.setFrameBuffer(frame);
            file.readPixels(window.min.y, window.max.y);
        } else if (channels.findChannel("RY") || channels.findChannel("BY")) {
            // Luminance and chroma: the library's RGBA interface makes them RGB, as halves.
            Imf::RgbaInputFile rgba(path.c_str());
            std::vector<Imf::Rgba> halves(static_cast<std::size_t>(width * height));
            rgba.setFrameBuffer(halves.data() - window.min.x - std::int64_t{window.min.y} * width, 1,
                                static_cast<std::size_t>(width));
            rgba.readPixels(window.min.y, window.max.y);
            for (std::size_t i = 0; i < halves.size(); ++i) {
                image.Pixels[3 * i] = halves[i].r;
                image.Pixels[3 * i + 1] = halves[i].g;
                image.Pixels[3 * i + 2] = halves[i].b;
            }
        } else {
            throw TImageError("has no R, G and B channels (nor luminance Y) in its first part");
        }
        for (float& p : image.Pixels)
            if (!std::isfinite(p) || p < 0) p = 0;
        return image;
    } catch (const TImageError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw TImageError("needs more memory than is left");
    } catch (const std::exception& error) {
        // The library's own words, which begin with the file's name where it knows it.
        std::string what = error.what();
        if (what.starts_with(path + ": ")) what = what.substr(path.size() + 2);
        throw TImageError("is a damaged OpenEXR file: " + PrintableText(what.substr(0, what.find('\n'))));
    }
}

#else

bool OpenExrBuiltIn() { return false; }

TRadianceImage DecodeOpenExr(const std::string&) {
    throw TImageError("is an OpenEXR file, and this kadrix-view is built without OpenEXR");
}

#endif
