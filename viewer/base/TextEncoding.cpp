/*
 * Converts UTF-16 bytes to UTF-8 one code point at a time: the byte order mark fixes how two bytes
 * make a unit, surrogate pairs are joined into one point, and Append writes each point as one to
 * four bytes.
 */
#include "TextEncoding.h"

#include <cstdint>

namespace {

// The point's range picks the length, and each byte after the first carries six bits: U+20AC falls
// below 0x10000 and becomes E2 82 AC.
void Append(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace

std::optional<std::string> Utf8FromUtf16(const char* data, std::size_t size) {
    if (size < 2) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    bool little;
    if (byte(0) == 0xFF && byte(1) == 0xFE)
        little = true;
    else if (byte(0) == 0xFE && byte(1) == 0xFF)
        little = false;
    else
        return std::nullopt;
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        return little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1);
    };
    constexpr std::uint32_t Replacement = 0xFFFD;
    std::string out;
    out.reserve(size / 2);
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        const std::uint32_t first = unit(i);
        // The bound on i + 3 keeps both bytes of the second unit inside the data.
        if (first >= 0xD800 && first < 0xDC00 && i + 3 < size) {
            const std::uint32_t second = unit(i + 2);
            if (second >= 0xDC00 && second < 0xE000) {
                // Each half gives ten bits: D83D DE00 is 0x10000 + 0xF400 + 0x200, which is
                // U+1F600.
                Append(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A lone surrogate uses up only its own unit, so the next one is still read for itself.
        Append(out, first >= 0xD800 && first < 0xE000 ? Replacement : first);
    }
    if (size % 2 != 0) Append(out, Replacement);  // half a code unit at the end
    return out;
}
