/*
 * Measures lines of text and draws them as textured quads through the fixed-function pipeline.
 * Measuring and drawing take their pixel size and margin from the same two functions, so a box
 * laid out by a caller matches the one drawn. Drawing first looks up every glyph, then uploads the
 * atlas if it has changed, then draws between a save and a restore of the OpenGL state.
 */
#include "TextOverlay.h"

#include "GlyphAtlas.h"
#include "TextLayout.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// The em at scale 1, and the box's margin about the glyphs.
constexpr float EmPixels = 13;
constexpr float MarginPixels = 3;
// Without a font: the layout of a fixed advance.
constexpr float FallbackLine = 16, FallbackAdvance = 8;
constexpr float BackdropOpacity = 0.55f;

// A scale that is zero, negative, infinite or not a number counts as 1, and 16 is the ceiling, so
// the em is at most 208 pixels.
float SafeScale(float scale) { return std::isfinite(scale) && scale > 0 ? std::min(scale, 16.0f) : 1.0f; }

}  // namespace

TTextOverlay::TTextOverlay() = default;

TGlyphAtlas& TTextOverlay::Atlas() const {
    if (!atlas_) atlas_ = std::make_unique<TGlyphAtlas>();
    return *atlas_;
}

TTextOverlay::~TTextOverlay() {
    // The context that holds the texture is current still: the view form's lives longer than its parts.
    if (texture_ != 0) glDeleteTextures(1, &texture_);
}

bool TTextOverlay::HasFont() const { return Atlas().Ready(); }

// Rounded to whole pixels, and at least 1 for tiny scales: 1.25 gives 16.25, so 16.
int TTextOverlay::PixelSize(float scale) {
    return std::max(1, static_cast<int>(std::lround(EmPixels * SafeScale(scale))));
}

int TTextOverlay::Margin(float scale) { return static_cast<int>(std::lround(MarginPixels * SafeScale(scale))); }

float TTextOverlay::LineHeight(float scale) const {
    if (!Atlas().Ready()) return FallbackLine * SafeScale(scale);
    return static_cast<float>(Atlas().LineSpacingAt(PixelSize(scale)) + 2 * Margin(scale));
}

// The fallback counts code points, not bytes, and adds no margin. With a font, empty text is still
// two margins wide, 6 pixels at scale 1.
float TTextOverlay::TextWidth(const std::string& text, float scale) const {
    if (!Atlas().Ready()) return FallbackAdvance * SafeScale(scale) * static_cast<float>(DecodeUtf8(text).size());
    float width = 0;
    for (const char32_t point : DecodeUtf8(text)) width += Atlas().Advance(point, PixelSize(scale));
    return width + static_cast<float>(2 * Margin(scale));
}

void TTextOverlay::Draw(const std::vector<TOverlayText>& texts, int width, int height, float scale) {
    // The atlas is asked last, so a call without text never makes it. Once past this line atlas_
    // is set and can be used directly.
    if (texts.empty() || width <= 0 || height <= 0 || !Atlas().Ready()) return;
    // Set before any lookup, because Glyph is given no size of its own, unlike Advance in
    // TextWidth.
    atlas_->SetPixelSize(PixelSize(scale));
    const float line = LineHeight(scale);
    const int margin = Margin(scale);
    // Every glyph looked up before the texture is brought up to date: new ones go into the atlas.
    struct TLaid {
        // Both pointers are borrowed for this call only: the text stays the caller's, and the
        // glyphs must stay in place while later lookups add others.
        const TOverlayText* Text;
        std::vector<const TGlyphAtlas::TGlyph*> Glyphs;
        float X, Y, Width;
    };
    std::vector<TLaid> laid;
    laid.reserve(texts.size());
    for (const TOverlayText& text : texts) {
        TLaid one{&text, {}, 0, 0, static_cast<float>(2 * margin)};
        for (const char32_t point : DecodeUtf8(text.Text)) {
            const TGlyphAtlas::TGlyph* glyph = atlas_->Glyph(point);
            // A character without a glyph takes no room, neither in the box nor when the pen
            // moves.
            if (glyph == nullptr) continue;
            one.Glyphs.push_back(glyph);
            one.Width += glyph->Advance;
        }
        // On whole pixels, so that each texel of the atlas falls on one pixel.
        const TTextPlace place = AnchoredBox(text.Anchor, text.X, text.Y, one.Width, line);
        one.X = std::round(place.X);
        one.Y = std::round(place.Y);
        laid.push_back(std::move(one));
    }

    // These two save the switches and the pixel store settings, but not the matrices, which are
    // pushed one by one below.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // A context made anew (a change of its pixel format makes one) has not the texture: made again.
    if (texture_ == 0 || glIsTexture(texture_) == GL_FALSE) {
        glGenTextures(1, &texture_);
        // A side of 0 makes the test below upload into the new texture even when the atlas itself
        // has not changed.
        textureSide_ = 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (textureSide_ != atlas_->Side() || uploaded_ != atlas_->Version()) {
        // The rows are tightly packed single bytes. The default alignment of 4 would skew them for
        // a side that is not a multiple of 4, and a row length or skip left by other code would
        // shift the reading.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        // The default minifying filter expects mipmaps, and a texture without them would count as
        // incomplete and not be applied.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        // Coverage alone (the fixed-function pipeline's alpha texture): the colour is the vertices'.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlas_->Side(), atlas_->Side(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     atlas_->Pixels().data());
        textureSide_ = atlas_->Side();
        uploaded_ = atlas_->Version();
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The top is 0 and y grows downwards, so the vertices below are in the same pixels as the
    // boxes from AnchoredBox.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With an alpha-only texture this keeps the vertex colour and multiplies its alpha by the
    // coverage, which the blending then uses.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    const float side = static_cast<float>(atlas_->Side());
    for (const TLaid& one : laid) {
        if (one.Text->Backdrop) {
            // Drawn before its glyphs so that they blend over it, and untextured, since otherwise
            // the atlas's coverage would modulate it.
            glDisable(GL_TEXTURE_2D);
            glColor4f(0, 0, 0, BackdropOpacity);
            glBegin(GL_QUADS);
            glVertex2f(one.X, one.Y);
            glVertex2f(one.X + one.Width, one.Y);
            glVertex2f(one.X + one.Width, one.Y + line);
            glVertex2f(one.X, one.Y + line);
            glEnd();
        }
        glEnable(GL_TEXTURE_2D);
        glColor4f(one.Text->Colour[0], one.Text->Colour[1], one.Text->Colour[2], 1);
        glBegin(GL_QUADS);
        float pen = one.X + static_cast<float>(margin);
        // Top is measured upwards from the baseline while y grows downwards, so it is subtracted
        // below. With the box at 100, a margin of 3 and an ascender of 12, the baseline is 115,
        // and a glyph with a Top of 9 starts at 106.
        const float baseline = one.Y + static_cast<float>(margin + atlas_->Ascender());
        for (const TGlyphAtlas::TGlyph* glyph : one.Glyphs) {
            // A glyph without a bitmap, such as a space, draws no quad but still moves the pen.
            if (glyph->Width > 0 && glyph->Height > 0) {
                const float x0 = pen + static_cast<float>(glyph->Left), y0 = baseline - static_cast<float>(glyph->Top);
                const float x1 = x0 + static_cast<float>(glyph->Width), y1 = y0 + static_cast<float>(glyph->Height);
                const float s0 = static_cast<float>(glyph->X) / side, t0 = static_cast<float>(glyph->Y) / side;
                const float s1 = static_cast<float>(glyph->X + glyph->Width) / side;
                const float t1 = static_cast<float>(glyph->Y + glyph->Height) / side;
                glTexCoord2f(s0, t0);
                glVertex2f(x0, y0);
                glTexCoord2f(s1, t0);
                glVertex2f(x1, y0);
                glTexCoord2f(s1, t1);
                glVertex2f(x1, y1);
                glTexCoord2f(s0, t1);
                glVertex2f(x0, y1);
            }
            pen += glyph->Advance;
        }
        glEnd();
    }

    // Each pop acts on the stack of the current matrix mode, so the mode is chosen anew each time.
    // The attributes are popped last, which brings back the caller's mode.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();  // the matrix mode, the viewport, the texture binding and every switch with it
}
