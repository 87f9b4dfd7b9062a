// The arithmetic of text laid over the picture, free of any font or OpenGL context: UTF-8 into code
// points, where a line's box goes for its anchor, and the packing of glyphs into one atlas.
#pragma once

#include "OverlayText.h"

#include <optional>
#include <string>
#include <vector>

// The code points of UTF-8 text. Each byte that does not begin a well-formed sequence (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, beyond U+10FFFF) gives one
// U+FFFD, and decoding goes on at the next byte.
std::vector<char32_t> DecodeUtf8(const std::string& text);

// The top-left corner of a box of width x height pixels placed by anchor at (x, y).
struct TTextPlace {
    float X = 0, Y = 0;
};
TTextPlace AnchoredBox(TOverlayText::TAnchor anchor, float x, float y, float width, float height);

// Packs rectangles into a square atlas of a side of pixels along shelves: left to right along a row of
// the height of its tallest rectangle, the next row below once one is full. A gap of one pixel is left
// around each, so that filtering never reaches a neighbour.
class TShelfPacker {
public:
    explicit TShelfPacker(int side) : side_(side) {}
    // Where a width x height rectangle's top-left corner goes, or none where it fits no more.
    struct TSpot {
        int X, Y;
    };
    std::optional<TSpot> Place(int width, int height);
    int Side() const { return side_; }

private:
    int side_;
    int x_ = 1, y_ = 1, rowHeight_ = 0;
};
