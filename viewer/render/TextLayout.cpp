/*
 * Turns text into code points, places its box by an anchor and finds room for rectangles on
 * shelves. The first two are pure functions. The packer keeps a cursor between calls, so places
 * depend on the order of requests and none is ever given back.
 */
#include "TextLayout.h"

#include <algorithm>

namespace {

constexpr char32_t Replacement = 0xFFFD;

}  // namespace

std::vector<char32_t> DecodeUtf8(const std::string& text) {
    std::vector<char32_t> points;
    points.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned lead = byte(i);
        int length = 0;
        char32_t point = 0, least = 0;
        if (lead < 0x80) {
            points.push_back(lead);
            ++i;
            continue;
        }
        // The lead byte fixes the length and the least value that length may encode. C0, C1 and F5
        // upwards match no branch and keep length 0, which fails below. E2 82 AC gives 2, then
        // 0x82, then 0x20AC.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, point = lead & 0x1F, least = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, point = lead & 0x0F, least = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, point = lead & 0x07, least = 0x10000;
        bool good = length > 0 && i + length <= text.size();
        for (int k = 1; good && k < length; ++k) {
            const unsigned next = byte(i + k);
            if ((next & 0xC0) != 0x80) good = false;
            point = point << 6 | (next & 0x3F);
        }
        if (good && (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))) good = false;
        if (!good) {
            points.push_back(Replacement);
            ++i;
            continue;
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

TTextPlace AnchoredBox(TOverlayText::TAnchor anchor, float x, float y, float width, float height) {
    using A = TOverlayText::TAnchor;
    switch (anchor) {
    case A::TopLeft: return {x, y};
    case A::TopRight: return {x - width, y};
    case A::BottomLeft: return {x, y - height};
    case A::BottomRight: return {x - width, y - height};
    case A::Centre: return {x - width / 2, y - height / 2};
    }
    return {x, y};
}

std::optional<TShelfPacker::TSpot> TShelfPacker::Place(int width, int height) {
    // Room for the gap on both sides is required first, so a rectangle that passes always fits an
    // empty row: with a side of 64, a width of 62 is the widest.
    if (width < 0 || height < 0 || width + 2 > side_ || height + 2 > side_) return std::nullopt;
    if (x_ + width + 1 > side_) {
        // The row is full: the next one starts below its tallest rectangle.
        x_ = 1;
        y_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (y_ + height + 1 > side_) return std::nullopt;
    const TSpot spot{x_, y_};
    x_ += width + 1;
    rowHeight_ = std::max(rowHeight_, height);
    return spot;
}
