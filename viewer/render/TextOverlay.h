// Text laid over the picture: lines of UTF-8 in the client area's pixels, drawn after the scene.
#pragma once

#include "OverlayText.h"

#include <memory>
#include <string>
#include <vector>

class TGlyphAtlas;

// Draws lines of text into the current OpenGL context over what is drawn there: in a projection of its
// own of width x height pixels, blended, without depth, leaving the context's matrices and state as
// they were. scale: the screen's dots per inch over 96, so that the text is of the same size on the
// desktop at any scale and crisp in its pixels.
//
// The glyphs are those of fontconfig's default sans-serif font, rasterised by FreeType at 13 pixels an
// em times the scale into one texture of the context (made again only when the scale changes, and
// added to for a character not met before). Where no font can be had, one line on stderr says so and
// nothing is drawn (the widths and heights are then those of a fixed advance, so that layouts hold).
// Each line is placed by its box: the glyphs with a margin about them, the backdrop's extent, which
// LineHeight and TextWidth give (so that lines LineHeight apart have backdrops that meet).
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

    // Whether glyphs are drawn (a font was found).
    bool HasFont() const;
    // The em in pixels at scale, and the margin of a line's box about its glyphs.
    static int PixelSize(float scale);
    static int Margin(float scale);

private:
    // The atlas, made on first use: finding the font takes fontconfig a while, which a picture
    // without text does not wait for.
    TGlyphAtlas& Atlas() const;
    mutable std::unique_ptr<TGlyphAtlas> atlas_;
    unsigned texture_ = 0;
    unsigned long long uploaded_ = 0;  // the atlas's version in the texture
    int textureSide_ = 0;
};
