/*
 * Builds a PNG in memory, from the inside out: Scanlines lays out the rows, StoredZlibStream wraps
 * them without compressing, and PutChunk frames the result with its length and checksum. Two
 * checksums are involved: Adler-32 over the raw rows inside the zlib stream, and CRC-32 over each
 * chunk.
 */
#include "PngEncoder.h"

#include <algorithm>
#include <array>

namespace kadrix::testing {
namespace {

std::uint32_t Crc32(const std::string& bytes) {
    // The table holds the CRC of each possible byte, so the loop below handles a byte per step
    // instead of a bit. It is built once, on the first call.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// For the single byte 97, a becomes 98 and b becomes 98, giving 0x00620062.
std::uint32_t Adler32(const std::string& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Most significant byte first: 640 becomes 00 00 02 80.
void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

void PutLittleEndian16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

// The length counts the data alone, while the CRC covers the type and the data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type) + data;
    out += typed;
    PutBigEndian(out, Crc32(typed));
}

// Each row starts with its filter type; 0 leaves the row as it is.
std::string Scanlines(int width, int height, const std::vector<std::uint8_t>& rgb) {
    std::string raw;
    auto rowBytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        auto row = rgb.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        raw.append(row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return raw;
}

std::string StoredZlibStream(const std::string& raw) {
    constexpr std::size_t kLongestBlock = 65535;
    std::string out = "\x78\x01";  // deflate with a 32 KiB window, no preset dictionary
    std::size_t offset = 0;
    // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465, with
    // only the second marked last. The body runs at least once, so empty input still yields the
    // final block the stream needs.
    do {
        std::size_t length = std::min(kLongestBlock, raw.size() - offset);
        bool last = offset + length == raw.size();
        out.push_back(last ? '\x01' : '\x00');
        PutLittleEndian16(out, static_cast<std::uint16_t>(length));
        // The length is followed by its complement, which lets a reader check it.
        PutLittleEndian16(out, static_cast<std::uint16_t>(~length));
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    PutBigEndian(out, Adler32(raw));
    return out;
}

}  // namespace

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit length 5 keeps the zero bytes; a plain C string would end after the second
    // byte.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits a channel, RGB, no interlacing
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlibStream(Scanlines(width, height, rgb)));
    PutChunk(png, "IEND", "");
    return png;
}

}  // namespace kadrix::testing
