/*
 * Finds a font through fontconfig, rasterises its glyphs with FreeType and packs them into one
 * coverage image. Both libraries are reached through a table of function pointers filled once by
 * dlopen and dlsym. The constructor opens the font; SetPixelSize must follow before Glyph gives
 * anything, and it empties the image and fills in the common characters. Glyph adds others as they
 * are asked for. Measuring at other sizes goes through the same FreeType face, so whatever uses
 * the face first sets its size with SizeTo.
 */
#include "GlyphAtlas.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace {

// FreeType and fontconfig, loaded when the first atlas is made rather than with the program: a
// picture without text maps neither (Mesa's software renderer, short of address space, is as near its
// limits as it was without them). Loaded once, and kept to the process's end.
struct TFontLibraries {
    // The headers serve for the types alone here: decltype does not evaluate its operand, so the
    // program is not linked against either library.
    decltype(&FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
    decltype(&FcNameParse) NameParse = nullptr;
    decltype(&FcConfigSubstitute) ConfigSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) DefaultSubstitute = nullptr;
    decltype(&FcFontMatch) FontMatch = nullptr;
    decltype(&FcPatternGetString) PatternGetString = nullptr;
    decltype(&FcPatternGetInteger) PatternGetInteger = nullptr;
    decltype(&FcPatternDestroy) PatternDestroy = nullptr;
    decltype(&FcConfigDestroy) ConfigDestroy = nullptr;
    decltype(&FT_Init_FreeType) InitFreeType = nullptr;
    decltype(&FT_Done_FreeType) DoneFreeType = nullptr;
    decltype(&FT_New_Face) NewFace = nullptr;
    decltype(&FT_Done_Face) DoneFace = nullptr;
    decltype(&FT_Set_Pixel_Sizes) SetPixelSizes = nullptr;
    decltype(&FT_Get_Char_Index) GetCharIndex = nullptr;
    decltype(&FT_Load_Glyph) LoadGlyph = nullptr;
    decltype(&FT_Load_Char) LoadChar = nullptr;
    std::string Missing;  // what could not be loaded, where something could not
};

// A null library or an absent symbol leaves the slot null. The first name that fails is the one
// kept, so the calls can run one after another without a test between them.
template <class Function>
void Take(void* library, const char* name, Function& function, std::string& missing) {
    function = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    if (function == nullptr && missing.empty()) missing = name;
}

// The table is filled at the first call and shared from then on. The pointers may be called only
// where Missing is empty, which the constructor tests before any other use.
const TFontLibraries& FontLibraries() {
    static const TFontLibraries libraries = [] {
        TFontLibraries l;
        void* fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        void* freetype = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
        if (fontconfig == nullptr) l.Missing = "libfontconfig.so.1";
        if (freetype == nullptr && l.Missing.empty()) l.Missing = "libfreetype.so.6";
        Take(fontconfig, "FcInitLoadConfigAndFonts", l.InitLoadConfigAndFonts, l.Missing);
        Take(fontconfig, "FcNameParse", l.NameParse, l.Missing);
        Take(fontconfig, "FcConfigSubstitute", l.ConfigSubstitute, l.Missing);
        Take(fontconfig, "FcDefaultSubstitute", l.DefaultSubstitute, l.Missing);
        Take(fontconfig, "FcFontMatch", l.FontMatch, l.Missing);
        Take(fontconfig, "FcPatternGetString", l.PatternGetString, l.Missing);
        Take(fontconfig, "FcPatternGetInteger", l.PatternGetInteger, l.Missing);
        Take(fontconfig, "FcPatternDestroy", l.PatternDestroy, l.Missing);
        Take(fontconfig, "FcConfigDestroy", l.ConfigDestroy, l.Missing);
        Take(freetype, "FT_Init_FreeType", l.InitFreeType, l.Missing);
        Take(freetype, "FT_Done_FreeType", l.DoneFreeType, l.Missing);
        Take(freetype, "FT_New_Face", l.NewFace, l.Missing);
        Take(freetype, "FT_Done_Face", l.DoneFace, l.Missing);
        Take(freetype, "FT_Set_Pixel_Sizes", l.SetPixelSizes, l.Missing);
        Take(freetype, "FT_Get_Char_Index", l.GetCharIndex, l.Missing);
        Take(freetype, "FT_Load_Glyph", l.LoadGlyph, l.Missing);
        Take(freetype, "FT_Load_Char", l.LoadChar, l.Missing);
        return l;
    }();
    return libraries;
}

// FreeType's 26.6 fixed point, rounded to whole pixels.
int Pixels26(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

// The file and face index of fontconfig's best match for the desktop's sans-serif font.
std::pair<std::string, int> DefaultSansFont() {
    const TFontLibraries& fc = FontLibraries();
    std::pair<std::string, int> found{"", 0};
    FcConfig* config = fc.InitLoadConfigAndFonts();
    if (config == nullptr) return found;
    FcPattern* pattern = fc.NameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (pattern != nullptr) {
        // fontconfig asks for both substitutions, the configuration's and then the defaults,
        // before a match; without them the pattern would lack the desktop's preferences.
        fc.ConfigSubstitute(config, pattern, FcMatchPattern);
        fc.DefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = fc.FontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            int index = 0;
            // The string belongs to the match, so it is copied into found before the match is
            // destroyed.
            if (fc.PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
                found.first = reinterpret_cast<const char*>(file);
            // One file can hold several faces (a .ttc collection); the index picks the one
            // matched, and stays 0 where the pattern names none.
            if (fc.PatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.second = index;
            fc.PatternDestroy(match);
        }
        fc.PatternDestroy(pattern);
    }
    fc.ConfigDestroy(config);
    return found;
}

void SayOnce(const std::string& line) {
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "kadrix-view: %s: text over the picture is not drawn\n", line.c_str());
}

// Hinted lightly (vertically only): crisp at small sizes, shapes kept, advances in whole pixels.
constexpr FT_Int32 LoadFlags = FT_LOAD_TARGET_LIGHT;

}  // namespace

// Each early return leaves face_ null, which is what makes Ready() false; the other methods test
// that before they touch the face.
TGlyphAtlas::TGlyphAtlas(const std::string& fontPath) {
    const TFontLibraries& ft = FontLibraries();
    if (!ft.Missing.empty()) {
        SayOnce(ft.Missing + " cannot be loaded");
        return;
    }
    int index = 0;
    if (fontPath.empty()) {
        std::tie(path_, index) = DefaultSansFont();
        if (path_.empty()) {
            SayOnce("fontconfig has no sans-serif font");
            return;
        }
    } else {
        path_ = fontPath;
    }
    FT_Library library = nullptr;
    if (ft.InitFreeType(&library) != 0) {
        SayOnce("FreeType cannot be set up");
        return;
    }
    // Kept before the font is opened, so that the destructor frees the library even where the font
    // then fails.
    library_ = library;
    FT_Face face = nullptr;
    // A font of fixed bitmaps opens without an error but cannot be set to an arbitrary pixel size,
    // so it is closed again and refused.
    if (ft.NewFace(library, path_.c_str(), index, &face) != 0 || !FT_IS_SCALABLE(face)) {
        if (face != nullptr) ft.DoneFace(face);
        SayOnce(path_ + ": FreeType cannot read the font");
        return;
    }
    face_ = face;
}

// The face goes first: FT_Done_FreeType also destroys the faces of its library, so the other order
// would free it twice. Where the libraries are missing both members are null, and no null pointer
// is called.
TGlyphAtlas::~TGlyphAtlas() {
    const TFontLibraries& ft = FontLibraries();
    if (face_ != nullptr) ft.DoneFace(static_cast<FT_Face>(face_));
    if (library_ != nullptr) ft.DoneFreeType(static_cast<FT_Library>(library_));
}

// sizedTo_ remembers the face's present size and saves setting it again. The width of 0 means the
// same as the height.
bool TGlyphAtlas::SizeTo(int pixels) {
    if (sizedTo_ == pixels) return true;
    const TFontLibraries& ft = FontLibraries();
    if (ft.SetPixelSizes(static_cast<FT_Face>(face_), 0, static_cast<FT_UInt>(pixels)) != 0) return false;
    sizedTo_ = pixels;
    return true;
}

void TGlyphAtlas::SetPixelSize(int pixels) {
    pixels = std::max(1, pixels);
    if (!Ready() || pixels == pixels_) return;
    pixels_ = pixels;
    // Room for ASCII and a few hundred more glyphs at that size.
    int side = 256;
    while (side < 2048 && side < pixels * 24) side *= 2;
    // The side doubles from 256 until it is at least 24 times the em, and stops at 2048: an em of
    // 16 wants 384 and gets 512, one of 100 wants 2400 and gets 2048.
    packer_ = TShelfPacker(side);
    image_.assign(static_cast<std::size_t>(side) * side, 0);
    // This ends the life of the glyphs Glyph() has handed out: pointers taken at the old size must
    // not be used after it.
    glyphs_.clear();
    ++version_;
    if (!SizeTo(pixels)) return;
    const FT_Size_Metrics& metrics = static_cast<FT_Face>(face_)->size->metrics;
    // The metrics are in 64ths of a pixel: an ascender of 600 gives (600 + 32) >> 6 = 9.
    // FreeType's descender is negative below the baseline, so it is turned positive here.
    ascender_ = Pixels26(metrics.ascender);
    descender_ = -Pixels26(metrics.descender);
    // Some fonts' line gap is less than their extent rounded to whole pixels: lines never overlap.
    lineSpacing_ = std::max(Pixels26(metrics.height), ascender_ + descender_);
    missing_ = {};
    // Glyph 0 is the font's box for a missing character. It goes in first, while there is room,
    // since Glyph() falls back on it.
    Add(0, missing_);
    for (char32_t point = 0x20; point < 0x7F; ++point) Glyph(point);
    Glyph(0xFFFD);
}

bool TGlyphAtlas::Add(unsigned index, TGlyph& glyph) {
    const TFontLibraries& ft = FontLibraries();
    FT_Face face = static_cast<FT_Face>(face_);
    // Advance or LineSpacingAt may have left the face at another size, so the atlas's own is set
    // back before the glyph is loaded.
    if (!SizeTo(pixels_) || ft.LoadGlyph(face, index, LoadFlags | FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The image holds one byte a pixel, as FreeType's grey bitmaps do. A glyph without rows, such
    // as the space, has nothing to copy and passes in any mode.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) return false;
    const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    const auto spot = packer_.Place(width, height);
    if (!spot) return false;
    glyph = {spot->X,
             spot->Y,
             width,
             height,
             slot->bitmap_left,
             slot->bitmap_top,
             static_cast<float>(Pixels26(slot->advance.x))};
    // Copied row by row, because the bitmap's rows are pitch bytes apart, which may be more than
    // its width, and the atlas's are Side() apart.
    for (int row = 0; row < height; ++row)
        std::memcpy(&image_[static_cast<std::size_t>(spot->Y + row) * Side() + spot->X],
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, static_cast<std::size_t>(width));
    ++version_;
    return true;
}

const TGlyphAtlas::TGlyph* TGlyphAtlas::Glyph(char32_t point) {
    if (!Ready() || pixels_ == 0) return nullptr;
    if (const auto it = glyphs_.find(point); it != glyphs_.end()) return &it->second;
    const TFontLibraries& ft = FontLibraries();
    const unsigned index = ft.GetCharIndex(static_cast<FT_Face>(face_), point);
    TGlyph glyph;
    // Lacking in the font, or no more room: the font's box, kept apart so that a later glyph that
    // would fit is still tried.
    if (index == 0) return &glyphs_.emplace(point, missing_).first->second;
    if (!Add(index, glyph)) return &missing_;
    // A std::map does not move its elements when it grows, so the pointer stays good until
    // SetPixelSize clears the map.
    return &glyphs_.emplace(point, glyph).first->second;
}

float TGlyphAtlas::Advance(char32_t point, int pixels) {
    if (!Ready()) return 0;
    // At the atlas's own size the advance is that of the glyph as drawn, the box's included, and
    // asking for it adds the glyph to the atlas.
    if (pixels == pixels_) {
        const TGlyph* glyph = Glyph(point);
        return glyph != nullptr ? glyph->Advance : 0;
    }
    const auto key = std::make_pair(pixels, point);
    if (const auto it = advances_.find(key); it != advances_.end()) return it->second;
    const TFontLibraries& ft = FontLibraries();
    FT_Face face = static_cast<FT_Face>(face_);
    float advance = 0;
    if (SizeTo(pixels) && ft.LoadChar(face, point, LoadFlags) == 0)
        advance = static_cast<float>(Pixels26(face->glyph->advance.x));
    // A failure is kept too, as an advance of 0, so it is not tried again.
    return advances_[key] = advance;
}

int TGlyphAtlas::LineSpacingAt(int pixels) {
    if (!Ready()) return 0;
    if (pixels == pixels_) return lineSpacing_;
    if (const auto it = spacings_.find(pixels); it != spacings_.end()) return it->second;
    int spacing = 0;
    if (SizeTo(pixels)) {
        const FT_Size_Metrics& metrics = static_cast<FT_Face>(face_)->size->metrics;
        // The same rule as in SetPixelSize: with a height of 18, an ascender of 15 and a descender
        // of -4, the lines are 19 apart.
        spacing = std::max(Pixels26(metrics.height), Pixels26(metrics.ascender) - Pixels26(metrics.descender));
    }
    return spacings_[pixels] = spacing;
}
