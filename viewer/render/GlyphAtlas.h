// Glyphs of the desktop's default sans-serif font, rasterised by FreeType at one pixel size into one
// image of coverage (alpha), for text drawn as textured quads.
#pragma once

#include "TextLayout.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TGlyphAtlas {
public:
    // Opens the font fontconfig matches for "sans-serif" (fontPath, where given, instead), loading
    // FreeType and fontconfig (libfreetype.so.6, libfontconfig.so.1) the first time. Where either
    // library or the font is missing, or FreeType cannot read it, the atlas has no glyphs (Ready() is
    // false) and one line on stderr says why (once a process: every atlas made after that is as quiet).
    explicit TGlyphAtlas(const std::string& fontPath = "");
    ~TGlyphAtlas();
    TGlyphAtlas(const TGlyphAtlas&) = delete;
    TGlyphAtlas& operator=(const TGlyphAtlas&) = delete;

    bool Ready() const { return face_ != nullptr; }
    // The file of the font, where one was found.
    const std::string& FontPath() const { return path_; }

    // Clears the atlas for glyphs of an em this many pixels high (at least 1), in an image whose side
    // suits that size, with the printable ASCII characters, U+FFFD and the font's box for what it
    // lacks already in it.
    void SetPixelSize(int pixels);
    int PixelSize() const { return pixels_; }

    // A glyph in the atlas: its rectangle there (pixels from the image's top-left corner), where its
    // bitmap lies from the pen (Left to the right of it, Top above the baseline), and how far the pen
    // moves after it (whole pixels, so that every glyph falls on whole pixels).
    struct TGlyph {
        int X = 0, Y = 0, Width = 0, Height = 0;
        int Left = 0, Top = 0;
        float Advance = 0;
    };
    // The glyph of a code point, rasterised into the atlas the first time it is asked for (Version()
    // then changes). A code point the font has no glyph for is the font's box; so is any once the
    // atlas is full. Null where the atlas is not Ready().
    const TGlyph* Glyph(char32_t point);
    // How far the pen moves after the code point at an em of pixels, without rasterising it.
    float Advance(char32_t point, int pixels);
    // The line's extent at the atlas's size: above the baseline, below it (positive), and the
    // distance between baselines.
    int Ascender() const { return ascender_; }
    int Descender() const { return descender_; }
    int LineSpacing() const { return lineSpacing_; }
    // The line spacing at an em of pixels.
    int LineSpacingAt(int pixels);

    // The image: Side() x Side() coverage values, the top row first; Version() changes whenever it does.
    int Side() const { return packer_.Side(); }
    const std::vector<std::uint8_t>& Pixels() const { return image_; }
    std::uint64_t Version() const { return version_; }

private:
    // Rasterises the glyph of that index into the atlas; false where it is full.
    bool Add(unsigned index, TGlyph& glyph);
    // The FreeType face at an em of pixels (the atlas's own size afterwards is set back by the caller).
    bool SizeTo(int pixels);

    std::string path_;
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    int pixels_ = 0;
    int sizedTo_ = 0;
    int ascender_ = 0, descender_ = 0, lineSpacing_ = 0;
    TShelfPacker packer_{1};
    std::vector<std::uint8_t> image_;
    std::uint64_t version_ = 0;
    std::map<char32_t, TGlyph> glyphs_;
    TGlyph missing_;
    std::map<std::pair<int, char32_t>, float> advances_;  // of other sizes than the atlas's
    std::map<int, int> spacings_;
};
