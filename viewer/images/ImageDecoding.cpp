#include "ImageDecoding.h"

#include "TgaDecoding.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
// After <cstdio>: libjpeg's header uses FILE and size_t without including what defines them.
#include <jerror.h>
#include <jpeglib.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string Size(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Refuses an image larger than the viewer takes, or than bytesCanHold pixels.
void CheckSize(std::uint64_t width, std::uint64_t height, std::uint64_t bytesCanHold, std::size_t size) {
    if (width == 0 || height == 0) throw TImageError("has no pixels");
    if (width > MaxImageSide || height > MaxImageSide || width * height > MaxImagePixels)
        throw TImageError("is too large: " + Size(width, height));
    if (width * height > bytesCanHold)
        throw TImageError("is damaged: its " + Size(width, height) + " cannot be in " + std::to_string(size) +
                          " bytes");
}

void FindTranslucency(TImage& image) {
    if (image.Channels != 4) return;
    for (std::size_t i = 3; i < image.Pixels.size(); i += 4)
        if (image.Pixels[i] < 255) {
            image.Translucent = true;
            return;
        }
}

bool IsPng(const std::uint8_t* bytes, std::size_t size) { return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0; }

TImage DecodePng(const std::uint8_t* bytes, std::size_t size) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    struct Freer {
        png_image& Png;
        ~Freer() { png_image_free(&Png); }
    } freer{png};
    if (png_image_begin_read_from_memory(&png, bytes, size) == 0)
        throw TImageError(std::string("is a damaged PNG image: ") + png.message);
    // Deflate makes at most 1032 bytes of each; a row holds a byte of its own and at least a bit a pixel.
    const std::uint64_t rows = png.height, rowBytes = 1 + (std::uint64_t{png.width} + 7) / 8;
    const bool fits = rowBytes * rows <= 1032 * std::uint64_t{size};
    CheckSize(png.width, png.height, fits ? MaxImagePixels : 0, size);
    TImage image;
    image.Width = png.width;
    image.Height = png.height;
    image.Channels = png.format & PNG_FORMAT_FLAG_ALPHA ? 4 : 3;
    png.format = image.Channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    image.Pixels.resize(PNG_IMAGE_SIZE(png));
    // A negative stride: the rows from the bottom.
    const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
    if (png_image_finish_read(&png, nullptr, image.Pixels.data(), -stride, nullptr) == 0)
        throw TImageError(std::string("is a damaged PNG image: ") + png.message);
    FindTranslucency(image);
    return image;
}

bool IsJpeg(const std::uint8_t* bytes, std::size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// A progressive image of more scans than this is refused: each scan is a pass over all of the image's
// coefficients, so that a small file of many scans would take minutes.
constexpr int MaxJpegScans = 500;
// Real images, even of one colour, take more than a byte for this many pixels.
constexpr std::uint64_t JpegPixelsPerByte = 4096;

struct JpegReader {
    jpeg_decompress_struct Info{};
    jpeg_error_mgr Errors{};
    jpeg_progress_mgr Progress{};
    std::jmp_buf Failed;
    char Why[JMSG_LENGTH_MAX] = {};
};

void JpegFail(j_common_ptr info) {
    auto* reader = reinterpret_cast<JpegReader*>(info->client_data);
    info->err->format_message(info, reader->Why);
    std::longjmp(reader->Failed, 1);
}

// Of libjpeg's warnings only the end of the data counts: the rest of the image would be made up.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        auto* reader = reinterpret_cast<JpegReader*>(info->client_data);
        std::snprintf(reader->Why, sizeof reader->Why, "is cut short");
        std::longjmp(reader->Failed, 1);
    }
}

void JpegProgress(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MaxJpegScans) {
        auto* reader = reinterpret_cast<JpegReader*>(info->client_data);
        std::snprintf(reader->Why, sizeof reader->Why, "is damaged: it has more than %d scans", MaxJpegScans);
        std::longjmp(reader->Failed, 1);
    }
}

// Decodes into image, which lives beyond the jump back; false with why where libjpeg fails. Nothing
// with a destructor lives in this frame, which a failure leaves by longjmp.
bool DecodeJpegInto(const std::uint8_t* bytes, std::size_t size, TImage& image, JpegReader& reader, std::string& why) {
    jpeg_decompress_struct& info = reader.Info;
    info.err = jpeg_std_error(&reader.Errors);
    reader.Errors.error_exit = JpegFail;
    reader.Errors.emit_message = JpegMessage;
    info.client_data = &reader;
    if (setjmp(reader.Failed) != 0) {
        jpeg_destroy_decompress(&info);
        why = reader.Why;
        return false;
    }
    jpeg_create_decompress(&info);
    reader.Progress.progress_monitor = JpegProgress;
    info.progress = &reader.Progress;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > MaxImageSide ||
        info.image_height > MaxImageSide || std::uint64_t{info.image_width} * info.image_height > MaxImagePixels ||
        std::uint64_t{info.image_width} * info.image_height > JpegPixelsPerByte * size) {
        image.Width = info.image_width;
        image.Height = info.image_height;
        jpeg_destroy_decompress(&info);
        return true;  // for the caller to refuse by its size
    }
    jpeg_start_decompress(&info);
    image.Width = info.output_width;
    image.Height = info.output_height;
    image.Channels = 3;
    const unsigned components = static_cast<unsigned>(info.output_components);
    image.Pixels.resize(std::size_t{image.Width} * image.Height * (cmyk ? 4 : 3));
    while (info.output_scanline < info.output_height) {
        // Rows from the bottom.
        JSAMPROW row =
            image.Pixels.data() + std::size_t{image.Height - 1 - info.output_scanline} * image.Width * components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

TImage DecodeJpeg(const std::uint8_t* bytes, std::size_t size) {
    TImage image;
    JpegReader reader;
    std::string why;
    if (!DecodeJpegInto(bytes, size, image, reader, why)) {
        if (why.find("Insufficient memory") != std::string::npos) throw TImageError("needs more memory than is left");
        throw TImageError(why.starts_with("is ") ? why : "is a damaged JPEG image: " + why);
    }
    CheckSize(image.Width, image.Height, JpegPixelsPerByte * size, size);
    if (image.Pixels.size() == std::size_t{image.Width} * image.Height * 4) {
        // CMYK as Adobe writes it, each ink inverted: the colour is what the ink and the black leave.
        for (std::size_t p = 0; p < std::size_t{image.Width} * image.Height; ++p) {
            const std::uint8_t* in = &image.Pixels[4 * p];
            const unsigned black = in[3];
            const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(in[0] * black / 255),
                                         static_cast<std::uint8_t>(in[1] * black / 255),
                                         static_cast<std::uint8_t>(in[2] * black / 255)};
            std::memcpy(&image.Pixels[3 * p], rgb, 3);
        }
        image.Pixels.resize(std::size_t{image.Width} * image.Height * 3);
    }
    return image;
}

// The kind of a file of the bytes given that is not an image kadrix-view reads, or empty.
std::string OtherKind(const std::uint8_t* bytes, std::size_t size) {
    const auto starts = [&](std::string_view magic) {
        return size >= magic.size() && std::memcmp(bytes, magic.data(), magic.size()) == 0;
    };
    if (starts("BM")) return "BMP";
    if (starts("GIF8")) return "GIF";
    if (starts("DDS ")) return "DDS";
    if (starts("RIFF") && size >= 12 && std::memcmp(bytes + 8, "WEBP", 4) == 0) return "WebP";
    if (starts("\xABKTX")) return "KTX";
    if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4))) return "TIFF";
    if (starts("8BPS")) return "PSD";
    return "";
}

}  // namespace

TImage DecodeImage(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) throw TImageError("is empty");
    if (IsPng(bytes, size)) return DecodePng(bytes, size);
    if (IsJpeg(bytes, size)) return DecodeJpeg(bytes, size);
    if (LooksLikeTga(bytes, size)) return DecodeTga(bytes, size);
    if (const std::string kind = OtherKind(bytes, size); !kind.empty())
        throw TImageError("is a " + kind + " image, which kadrix-view does not read (only PNG, JPEG and TGA)");
    throw TImageError("is not an image kadrix-view reads (PNG, JPEG or TGA)");
}
