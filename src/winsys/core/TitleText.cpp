/*
 * Walks a title one UTF-8 sequence at a time and builds a printable copy. Utf8Sequence both
 * validates and measures: its length says how far to advance, and its code point decides whether
 * the bytes are copied or escaped. A length of 0 sends the single byte at hand to AppendHex
 * instead.
 */
#include "TitleText.h"

#include <cstdint>

namespace winsys::core {

namespace {

// The length of the UTF-8 sequence at text[at] and its code point; 0 where it is not one (a stray
// byte, a truncated or overlong sequence, a surrogate, beyond U+10FFFF).
std::size_t Utf8Sequence(std::string_view text, std::size_t at, std::uint32_t& point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, point = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop below reads the continuation bytes, which would otherwise run past
    // the end of the text.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        point = point << 6 | (byte(at + i) & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, which is below the 0x80 a two-byte
    // sequence starts at.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

void AppendHex(std::string& out, const char* prefix, unsigned value) {
    constexpr const char* digits = "0123456789ABCDEF";
    out += prefix;
    out += digits[(value >> 4) & 15];
    out += digits[value & 15];
}

}  // namespace

std::string TitleText(std::string_view title) {
    std::string out;
    out.reserve(title.size());
    for (std::size_t at = 0; at < title.size();) {
        std::uint32_t point = 0;
        const std::size_t length = Utf8Sequence(title, at, point);
        if (length == 0) {
            AppendHex(out, "\\x", static_cast<unsigned char>(title[at]));
            // Only one byte is skipped, so valid text after a broken sequence survives: E2 82 41
            // becomes \xE2\x82A.
            ++at;
            continue;
        }
        switch (point) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case 0x1B: out += "\\e"; break;
        default:
            if (point < 0x20 || point == 0x7F)
                AppendHex(out, "\\x", point);
            else if (point >= 0x80 && point <= 0x9F)
                AppendHex(out, "\\u00", point);
            else
                out.append(title, at, length);
        }
        at += length;
    }
    return out;
}

}  // namespace winsys::core
