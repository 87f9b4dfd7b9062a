/*
 * Turns the bytes of a TGA file into a TImage whose rows go from the bottom. The format opens with
 * no signature, so a file is recognised by whether its header's fields agree with each other.
 * Decoding makes that same check, then holds the claimed pixels against the size limit and the
 * bytes present before it allocates. After that each pixel's bytes become a colour, which is put
 * at its place by its number in file order, for plain and run-length data alike.
 */
#include "TgaDecoding.h"

#include "ImageLimits.h"

#include <array>
#include <cstring>

namespace {

constexpr std::size_t HeaderSize = 18;

unsigned Word(const std::uint8_t* at) { return at[0] | unsigned{at[1]} << 8; }

bool IsColourMapped(unsigned type) { return type == 1 || type == 9; }
bool IsGrey(unsigned type) { return type == 3 || type == 11; }
bool IsTrueColour(unsigned type) { return type == 2 || type == 10; }
// Tells the kinds apart only for types that Plausible accepts: 9, 10 and 11 are the packed forms
// of 1, 2 and 3.
bool IsRunLength(unsigned type) { return type >= 9; }
bool IsColourDepth(unsigned bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

struct Header {
    unsigned IdLength, MapType, Type, MapFirst, MapLength, MapBits, Width, Height, Bits, Descriptor;
};

// Reads up to byte 17 unchecked, so the caller must have HeaderSize bytes.
Header HeaderOf(const std::uint8_t* b) {
    return {b[0], b[1], b[2], Word(b + 3), Word(b + 5), b[7], Word(b + 12), Word(b + 14), b[16], b[17]};
}

bool Plausible(const Header& h) {
    if (h.MapType > 1 || h.Width == 0 || h.Height == 0 || (h.Descriptor & 0xC0) != 0) return false;
    if (IsColourMapped(h.Type)) return h.MapType == 1 && h.Bits == 8 && IsColourDepth(h.MapBits) && h.MapLength > 0;
    if (IsTrueColour(h.Type)) return IsColourDepth(h.Bits);
    if (IsGrey(h.Type)) return h.Bits == 8 || h.Bits == 16;
    return false;
}

// A colour of a map or a true-colour pixel, little-endian blue, green, red (and alpha) in bits bits.
std::array<std::uint8_t, 4> Colour(const std::uint8_t* at, unsigned bits) {
    if (bits <= 16) {
        const unsigned word = Word(at);
        // Repeats the top bits below, so that the ends of the range are kept: 31 gives 248 | 7 =
        // 255, and 16 gives 128 | 4 = 132.
        const auto five = [](unsigned x) { return static_cast<std::uint8_t>(x << 3 | x >> 2); };
        return {five(word >> 10 & 31), five(word >> 5 & 31), five(word & 31), 255};
    }
    return {at[2], at[1], at[0], bits == 32 ? at[3] : std::uint8_t{255}};
}

}  // namespace

bool LooksLikeTga(const std::uint8_t* bytes, std::size_t size) {
    return size >= HeaderSize && Plausible(HeaderOf(bytes));
}

TImage DecodeTga(const std::uint8_t* bytes, std::size_t size) {
    if (!LooksLikeTga(bytes, size)) throw TImageError("is not a TGA image of a kind kadrix-view reads");
    const Header h = HeaderOf(bytes);
    const std::uint64_t pixels = std::uint64_t{h.Width} * h.Height;
    if (pixels > MaxImagePixels)
        throw TImageError("is too large: " + std::to_string(h.Width) + " x " + std::to_string(h.Height) + " pixels");
    // Rounded up to whole bytes: an entry of 15 bits takes 2.
    const unsigned mapEntry = (h.MapBits + 7) / 8;
    std::size_t at = HeaderSize + h.IdLength;
    // The colour map, when there is one, even where the image does not use it.
    const std::uint8_t* map = bytes + at;
    if (h.MapType == 1) at += std::size_t{h.MapLength} * mapEntry;
    // Must come before the subtraction below, which would wrap round if the map ran past the end.
    if (at > size) throw TImageError("is cut short");
    const unsigned depth = (h.Bits + 7) / 8;
    const std::size_t left = size - at;
    // A run of 128 pixels takes a byte and one pixel's.
    if (IsRunLength(h.Type) ? pixels / 128 * (1 + depth) > left : pixels * depth > left)
        throw TImageError("is cut short: its " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                          " pixels cannot be in " + std::to_string(size) + " bytes");

    TImage image;
    image.Width = h.Width;
    image.Height = h.Height;
    const bool alpha = IsColourMapped(h.Type) ? h.MapBits == 32 : IsGrey(h.Type) ? h.Bits == 16 : h.Bits == 32;
    image.Channels = alpha ? 4 : 3;
    image.Pixels.resize(pixels * image.Channels);
    const auto colourOf = [&](const std::uint8_t* p) -> std::array<std::uint8_t, 4> {
        if (IsGrey(h.Type)) return {p[0], p[0], p[0], h.Bits == 16 ? p[1] : std::uint8_t{255}};
        if (!IsColourMapped(h.Type)) return Colour(p, h.Bits);
        // An index beyond the map is shown black rather than refusing the image.
        if (p[0] < h.MapFirst || p[0] - h.MapFirst >= h.MapLength) return {0, 0, 0, 255};
        // With MapFirst 16 and entries of 3 bytes, index 20 is entry 4, at byte 12 of the map.
        return Colour(map + std::size_t{p[0] - h.MapFirst} * mapEntry, h.MapBits);
    };
    // The file's rows go from the bottom unless the descriptor says from the top; its columns from
    // the left unless it says from the right.
    const bool fromTop = h.Descriptor & 0x20, fromRight = h.Descriptor & 0x10;
    // Takes the pixel's number in file order. In a 4 x 4 image stored from the top, n = 5 is row
    // 1, column 1, and goes to y = 2.
    const auto put = [&](std::uint64_t n, const std::array<std::uint8_t, 4>& c) {
        const std::uint64_t row = n / h.Width, column = n % h.Width;
        const std::uint64_t y = fromTop ? h.Height - 1 - row : row, x = fromRight ? h.Width - 1 - column : column;
        std::memcpy(&image.Pixels[(y * h.Width + x) * image.Channels], c.data(), image.Channels);
    };
    const std::uint8_t* data = bytes + at;
    if (!IsRunLength(h.Type)) {
        // Needs no check for each pixel, since pixels * depth was found to fit in what is left.
        for (std::uint64_t n = 0; n < pixels; ++n) put(n, colourOf(data + n * depth));
    } else {
        std::size_t read = 0;
        // The size check above is only a lower bound for packed data, so every packet is checked
        // again. A packet may run on into the next row, as n counts through the whole image.
        for (std::uint64_t n = 0; n < pixels;) {
            if (read >= left) throw TImageError("is cut short");
            const unsigned packet = data[read++];
            // The low seven bits hold the count less one: 0x83 repeats a pixel 4 times. A packet
            // longer than the pixels still wanted is cut, so that put stays inside the image.
            const std::uint64_t count = std::min<std::uint64_t>((packet & 0x7F) + 1, pixels - n);
            if (packet & 0x80) {
                if (left - read < depth) throw TImageError("is cut short");
                const auto c = colourOf(data + read);
                read += depth;
                for (std::uint64_t i = 0; i < count; ++i) put(n++, c);
            } else {
                // Whole pixels left are counted by division: 10 bytes at depth 3 hold 3, too few
                // for a packet of 4.
                if ((left - read) / depth < count) throw TImageError("is cut short");
                for (std::uint64_t i = 0; i < count; ++i, read += depth) put(n++, colourOf(data + read));
            }
        }
    }
    if (alpha) {
        // Writers that leave the alpha unset write it as 0 throughout: such an image is opaque.
        bool anySeen = false;
        for (std::size_t i = 3; i < image.Pixels.size() && !anySeen; i += 4) anySeen = image.Pixels[i] != 0;
        for (std::size_t i = 3; i < image.Pixels.size(); i += 4) {
            if (!anySeen) image.Pixels[i] = 255;
            // Comes after the filling in, so an image just made opaque is not marked translucent
            // by its zeros.
            image.Translucent = image.Translucent || image.Pixels[i] < 255;
        }
    }
    return image;
}
