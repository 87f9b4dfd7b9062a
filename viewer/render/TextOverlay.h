// Text laid over the picture: lines of UTF-8 in the client area's pixels, drawn after the scene.
#pragma once

#include <array>
#include <string>
#include <vector>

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

// Draws lines of text into the current OpenGL context over what is drawn there: in a projection of its
// own of width x height pixels, blended, without depth, leaving the context's matrices and state as
// they were. scale: the screen's dots per inch over 96, so that the text is of the same size on the
// desktop at any scale and crisp in its pixels.
class TTextOverlay {
public:
    TTextOverlay();
    ~TTextOverlay();
    TTextOverlay(const TTextOverlay&) = delete;
    TTextOverlay& operator=(const TTextOverlay&) = delete;

    void Draw(const std::vector<TOverlayText>& texts, int width, int height, float scale);
    // The height of a line and the width of text, in pixels at scale, for laying lines out.
    float LineHeight(float scale) const;
    float TextWidth(const std::string& text, float scale) const;
};
