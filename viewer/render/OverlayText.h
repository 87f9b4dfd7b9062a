// One line of text laid over the picture, as TTextOverlay draws it and TextLayout places it.
#pragma once

#include <array>
#include <string>

// One line of text over the picture, placed by one of its corners (or its middle).
struct TOverlayText {
    enum class TAnchor { TopLeft, TopRight, BottomLeft, BottomRight, Centre };
    std::string Text;  // UTF-8, one line
    // Where the anchor is: pixels from the client area's top-left corner, y downwards.
    float X = 0, Y = 0;
    TAnchor Anchor = TAnchor::TopLeft;
    std::array<float, 3> Colour{1, 1, 1};  // red, green, blue, 0 to 1
    bool Backdrop = true;                  // a dim box behind it, so that it reads on any model
};
