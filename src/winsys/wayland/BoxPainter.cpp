/*
 * Draws a message box in software, blending each shape and glyph into a caller's pixel buffer by
 * how much of a pixel it covers. The constructor finds and opens one font, which Measure uses to
 * report text sizes and Paint uses to draw at the places a finished layout gives. Drawing goes
 * through Canvas, which clips to the buffer, so shapes may reach past its edges. Without a font,
 * text measures nothing and is skipped, while the icon and button are still drawn. Glyphs pass
 * through the face's single slot, so measuring and drawing on one painter must not overlap.
 */
#include "BoxPainter.h"

#include "Diagnostics.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace winsys::wayland {

namespace {

// The size is in points; the constructor appends the dpi, from which fontconfig works out the size
// in pixels.
constexpr const char* FontName = "sans-serif:size=10";

// The colours of a box, as on X11.
constexpr std::uint32_t Background = 0xF0F0F0, Text = 0x000000, ButtonFace = 0xE1E1E1, ButtonPressedFace = 0xCCE4F7,
                        ButtonBorder = 0xADADAD, FocusRing = 0x0078D7, InformationBlue = 0x1E64C8, ErrorRed = 0xC42B1C,
                        IconSymbol = 0xFFFFFF;

// The header keeps both handles as void*, so that its users need no FreeType headers; these casts
// bring the types back.
FT_Library Library(void* library) { return static_cast<FT_Library>(library); }
FT_Face Face(void* face) { return static_cast<FT_Face>(face); }

// The code points of UTF-8 text; a malformed byte stands for itself.
std::vector<char32_t> Decode(const std::string& utf8) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // The leading bits give the length: 110 means 2 bytes, 1110 means 3 and 11110 means 4. A
        // stray continuation byte falls through to 1 and stands for itself.
        const int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 1;
        // Keeps the payload bits of the first byte. For C5 82 the mask is 1F, leaving 5; the loop
        // then makes 5 * 64 + 2 = 322, which is U+0142, the Polish ł.
        char32_t point = length == 1 ? byte : byte & (0x7F >> length);
        // A sequence cut off by the end of the text is malformed, and its missing bytes are not
        // read.
        bool valid = i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(valid ? point : byte);
        // After a malformed sequence only its first byte is passed over, so the next ones are
        // decoded afresh: C5 followed by "A" gives U+00C5 and then "A".
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return points;
}

// Coverage must lie in 0 to 255, as 255 - coverage is unsigned. Adding 127 rounds to the nearest:
// black over F0 at coverage 128 gives (240 * 127 + 127) / 255 = 120. At 255 the new colour comes
// out exactly. The result is opaque whatever alpha was underneath.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned coverage) {
    const auto mix = [&](int shift) {
        const unsigned a = (under >> shift) & 0xFF;
        const unsigned b = (over >> shift) & 0xFF;
        return ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

}  // namespace

// A view of the caller's pixels, which it does not own. Stride counts pixels, not bytes, and may
// exceed Width.
struct BoxPainter::Canvas {
    std::uint32_t* Pixels;
    int Width;
    int Height;
    int Stride;

    void Put(int x, int y, std::uint32_t colour, unsigned coverage = 255) {
        // The clipping that Frame, Disc, Line and the glyphs rely on, as they do not check their
        // own bounds.
        if (x < 0 || y < 0 || x >= Width || y >= Height || coverage == 0) return;
        std::uint32_t& pixel =
            Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Stride) + static_cast<std::size_t>(x)];
        pixel = Blend(pixel, colour, coverage);
    }
    void Fill(int x, int y, int w, int h, std::uint32_t colour) {
        // The rectangle is cut to the canvas before the loops; a width or height of zero or less
        // paints nothing.
        for (int row = std::max(0, y); row < std::min(Height, y + h); ++row)
            for (int column = std::max(0, x); column < std::min(Width, x + w); ++column) Put(column, row, colour);
    }
    // One pixel thick and inside the rectangle, so the far edges lie at w - 1 and h - 1. A dotted
    // frame skips the odd offsets, counted from the left and the top.
    void Frame(int x, int y, int w, int h, std::uint32_t colour, bool dotted = false) {
        for (int i = 0; i < w; ++i) {
            if (dotted && i % 2 != 0) continue;
            Put(x + i, y, colour);
            Put(x + i, y + h - 1, colour);
        }
        for (int i = 0; i < h; ++i) {
            if (dotted && i % 2 != 0) continue;
            Put(x, y + i, colour);
            Put(x + w - 1, y + i, colour);
        }
    }
    // A disc, its edge smoothed by the part of each pixel inside it.
    void Disc(double cx, double cy, double radius, std::uint32_t colour) {
        for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y)
            for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x) {
                // Measured from the pixel's centre, hence the 0.5. Coverage falls from full to
                // none across one pixel around the rim: with radius 16, a distance of 15.5 gives
                // 1, 16 gives a half and 16.5 gives 0.
                const double distance = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                const double inside = std::clamp(radius - distance + 0.5, 0.0, 1.0);
                Put(x, y, colour, static_cast<unsigned>(std::lround(inside * 255)));
            }
    }
    // A thick line between two points, smoothed the same way.
    void Line(double x0, double y0, double x1, double y1, double thickness, std::uint32_t colour) {
        const double length = std::hypot(x1 - x0, y1 - y0);
        // A line without length has no direction, and the projection below would divide by zero.
        if (length == 0) return;
        const int left = static_cast<int>(std::min(x0, x1) - thickness) - 1;
        const int right = static_cast<int>(std::max(x0, x1) + thickness) + 1;
        const int top = static_cast<int>(std::min(y0, y1) - thickness) - 1;
        const int bottom = static_cast<int>(std::max(y0, y1) + thickness) + 1;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const double px = x + 0.5 - x0;
                const double py = y + 0.5 - y0;
                // The nearest point of the segment, as a fraction of its length. Clamping it to
                // the two ends gives the line round caps.
                const double along = std::clamp((px * (x1 - x0) + py * (y1 - y0)) / (length * length), 0.0, 1.0);
                const double distance = std::hypot(px - along * (x1 - x0), py - along * (y1 - y0));
                const double inside = std::clamp(thickness / 2 - distance + 0.5, 0.0, 1.0);
                Put(x, y, colour, static_cast<unsigned>(std::lround(inside * 255)));
            }
    }
};

BoxPainter::BoxPainter(int dpi) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        core::Report("message texts are left out: FreeType cannot be initialised");
        return;
    }
    // Kept before the font is sought, so the destructor frees the library even when no face is
    // opened.
    library_ = library;
    const std::string name = std::string(FontName) + ":dpi=" + std::to_string(dpi);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    // FcFontMatch expects a pattern that has been through both substitutions: the configuration's
    // rules first, then the defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    int index = 0;
    // The size if the match names none: 10 points at 96 dpi are 13.33 pixels, rounded to 13 below.
    double pixels = 10.0 * dpi / 72;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetDouble(match, FC_PIXEL_SIZE, 0, &pixels);
        FT_Face face = nullptr;
        if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(pixels)));
            face_ = face;
            // FreeType gives these in 64ths of a pixel, so the shift leaves whole pixels: 832
            // becomes 13.
            ascent_ = static_cast<int>(face->size->metrics.ascender >> 6);
            lineHeight_ = static_cast<int>(face->size->metrics.height >> 6);
        }
    }
    // Not earlier, because file points into the match and FT_New_Face needs it.
    if (match != nullptr) FcPatternDestroy(match);
    if (face_ == nullptr) {
        core::Report(std::string("message texts are left out: fontconfig found no font for \"") + name +
                     "\"; install a font package such as fonts-dejavu-core");
    }
}

BoxPainter::~BoxPainter() {
    // The face goes first: FT_Done_FreeType destroys the faces of its library, which would leave
    // face_ dangling.
    if (face_ != nullptr) FT_Done_Face(Face(face_));
    if (library_ != nullptr) FT_Done_FreeType(Library(library_));
}

// Adds whole-pixel advances just as DrawText steps, and likewise skips characters that fail to
// load, so a centred label is measured as it is drawn.
int BoxPainter::TextWidth(const std::string& utf8) {
    if (face_ == nullptr) return 0;
    int width = 0;
    for (char32_t point : Decode(utf8)) {
        if (FT_Load_Char(Face(face_), point, FT_LOAD_DEFAULT) == 0)
            width += static_cast<int>(Face(face_)->glyph->advance.x >> 6);
    }
    return width;
}

core::BoxTextMetrics BoxPainter::Measure(const std::vector<std::string>& lines, const std::string& label) {
    core::BoxTextMetrics metrics;
    if (face_ == nullptr) return metrics;
    for (const std::string& line : lines) metrics.LineWidths.push_back(TextWidth(line));
    metrics.LineHeight = lineHeight_;
    metrics.ButtonLabelWidth = TextWidth(label);
    return metrics;
}

void BoxPainter::DrawText(Canvas& canvas, int x, int lineTop, const std::string& utf8, std::uint32_t colour) {
    if (face_ == nullptr) return;
    // The caller gives the top of the line, while glyphs are placed from the baseline, which lies
    // ascent_ pixels lower.
    const int baseline = lineTop + ascent_;
    for (char32_t point : Decode(utf8)) {
        if (FT_Load_Char(Face(face_), point, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = Face(face_)->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // The bitmap belongs to the glyph slot, which the next FT_Load_Char overwrites, so it is
        // drawn at once. Its bytes serve as coverage. bitmap_top counts upwards from the baseline
        // and is therefore subtracted: with the baseline at 13 and a top of 10, the first row is
        // 3. A space has no rows and only moves x.
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
                canvas.Put(x + glyph->bitmap_left + static_cast<int>(column),
                           baseline - glyph->bitmap_top + static_cast<int>(row), colour,
                           bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column]);
        x += static_cast<int>(glyph->advance.x >> 6);
    }
}

void BoxPainter::Paint(std::uint32_t* pixels, int width, int height, int stride, const core::BoxLayout& layout,
                       const std::vector<std::string>& lines, const std::string& label, BoxIcon icon, bool pressed) {
    Canvas canvas{pixels, width, height, stride};
    // Written directly, not blended, as the buffer's old content must not show through; later
    // drawing blends with this background. Pixels between width and stride stay untouched.
    for (int row = 0; row < height; ++row)
        std::fill_n(pixels + static_cast<std::ptrdiff_t>(row) * stride, width, 0xFF000000u | Background);
    const core::BoxRect& i = layout.Icon;
    if (icon != BoxIcon::Absent) {
        canvas.Disc(i.X + i.Width / 2.0, i.Y + i.Height / 2.0, i.Width / 2.0,
                    icon == BoxIcon::Information ? InformationBlue : ErrorRed);
        if (icon == BoxIcon::Information) {
            // An "i": a dot over a stem.
            const int stem = std::max(1, i.Width / 8);
            // For an icon 32 pixels wide and high the stem is 4 wide and starts at 14. The dot has
            // radius 3 and its centre at 8, so it covers rows 5 to 10, and the stem rows 14 to 25.
            const int left = i.X + (i.Width - stem) / 2;
            canvas.Disc(left + stem / 2.0, i.Y + i.Height * 5 / 32.0 + (stem + 2) / 2.0, (stem + 2) / 2.0, IconSymbol);
            canvas.Fill(left, i.Y + i.Height * 14 / 32, stem, i.Height * 12 / 32, IconSymbol);
        } else {
            // The ends of the cross, measured from the icon's corner: at width 32 they are 10 and
            // 21, with strokes 3 thick.
            const double near = i.Width * 10 / 32.0;
            const double far = i.Width - 1 - near;
            const double thickness = std::max(1, i.Width / 10);
            canvas.Line(i.X + near, i.Y + near, i.X + far, i.Y + far, thickness, IconSymbol);
            canvas.Line(i.X + far, i.Y + near, i.X + near, i.Y + far, thickness, IconSymbol);
        }
    }
    int lineTop = layout.TextTop;
    for (const std::string& line : lines) {
        DrawText(canvas, layout.TextLeft, lineTop, line, Text);
        lineTop += layout.LineHeight;
    }
    const core::BoxRect& b = layout.Button;
    canvas.Fill(b.X, b.Y, b.Width, b.Height, pressed ? ButtonPressedFace : ButtonFace);
    // The only button is the default one and has the keyboard: a ring says so, a dotted line inside
    // says where Space goes.
    canvas.Frame(b.X, b.Y, b.Width, b.Height, FocusRing);
    // A second frame one pixel further in makes the ring two pixels thick.
    canvas.Frame(b.X + 1, b.Y + 1, b.Width - 2, b.Height - 2, FocusRing);
    canvas.Frame(b.X + 4, b.Y + 4, b.Width - 8, b.Height - 8, ButtonBorder, true);
    // Centred by the font's own measures. A label wider than the button gives a negative offset
    // and sticks out on both sides.
    DrawText(canvas, b.X + (b.Width - TextWidth(label)) / 2, b.Y + (b.Height - lineHeight_) / 2, label, Text);
}

}  // namespace winsys::wayland
