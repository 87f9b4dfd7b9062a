// The text overlay's pure parts from tables: UTF-8 decoding, the place of a line's box for its
// anchor, and the packing of glyphs into the atlas.
#include "TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextLayoutTest, DecodesUtf8WithABadByteAsTheReplacementCharacter) {
    const struct {
        std::string Text;
        std::vector<char32_t> Points;
    } cases[] = {
        {"", {}},
        {"Ab 1", {'A', 'b', ' ', '1'}},
        {"\xC2\xB0", {0xB0}},                                    // the degree sign, two bytes
        {"\xC3\x97\xE2\x80\x94", {0xD7, 0x2014}},                // the times sign and an em dash
        {"\xE2\x82\xAC", {0x20AC}},                              // euro, three bytes
        {"\xF0\x9F\x98\x80", {0x1F600}},                         // four bytes
        {"\xF4\x8F\xBF\xBF", {0x10FFFF}},                        // the last code point
        {"a\x80z", {'a', 0xFFFD, 'z'}},                          // a stray continuation byte
        {"\xC3", {0xFFFD}},                                      // cut short at the end
        {"\xE2\x82z", {0xFFFD, 0xFFFD, 'z'}},                    // cut short before a letter: each byte its own
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},                          // an overlong slash
        {"\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},              // the same in three bytes
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // beyond U+10FFFF
        {"\xFF", {0xFFFD}},
        {std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.Text), c.Points) << c.Text;
}

TEST(TextLayoutTest, PlacesALinesBoxByItsAnchor) {
    using A = TOverlayText::TAnchor;
    const struct {
        A Anchor;
        float X, Y;
    } cases[] = {
        {A::TopLeft, 100, 50},    {A::TopRight, 60, 50}, {A::BottomLeft, 100, 30},
        {A::BottomRight, 60, 30}, {A::Centre, 80, 40},
    };
    // A box 40 x 20 anchored at (100, 50).
    for (const auto& c : cases) {
        const TTextPlace place = AnchoredBox(c.Anchor, 100, 50, 40, 20);
        EXPECT_EQ(place.X, c.X) << static_cast<int>(c.Anchor);
        EXPECT_EQ(place.Y, c.Y) << static_cast<int>(c.Anchor);
    }
}

TEST(TextLayoutTest, PacksRectanglesApartAlongShelvesUntilFull) {
    TShelfPacker packer(16);
    const struct {
        int Width, Height;
        bool Fits;
        int X, Y;
    } steps[] = {
        {4, 3, true, 1, 1},    // a gap of a pixel from the edges
        {5, 5, true, 6, 1},    // and from the one before
        {4, 2, true, 1, 7},    // no room left in the row: the next one, below the tallest of the first
        {15, 2, false, 0, 0},  // wider than the atlas with its gaps
        {9, 6, true, 6, 7},    // up to the edge but for the gap
        {3, 3, false, 0, 0},   // no room below the second row
    };
    for (const auto& step : steps) {
        const auto spot = packer.Place(step.Width, step.Height);
        ASSERT_EQ(spot.has_value(), step.Fits) << step.Width << "x" << step.Height;
        if (!spot) continue;
        EXPECT_EQ(spot->X, step.X) << step.Width << "x" << step.Height;
        EXPECT_EQ(spot->Y, step.Y) << step.Width << "x" << step.Height;
    }
}

}  // namespace
