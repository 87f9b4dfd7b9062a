// The text overlay's pixels in a real OpenGL context (a view form's, on the test's own Xvfb), drawn
// into an offscreen target and read back: the glyphs where the text's box is and nothing elsewhere,
// twice as large at scale 2, the backdrop, the anchors, and the context's state as it was.
#include "OffscreenTarget.h"
#include "ProbeView.h"
#include "TextOverlay.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int Width = 320, Height = 120;

struct TPicture {
    std::vector<std::uint8_t> Rgb;  // the top row first
    std::array<int, 3> At(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * Width + x);
        return {Rgb[i], Rgb[i + 1], Rgb[i + 2]};
    }
};

// The box of the pixels that pass, and how many do.
struct TCover {
    int Left = Width, Top = Height, Right = -1, Bottom = -1, Count = 0, Solid = 0;
};

class TextOverlayTest : public ::testing::Test {
protected:
    // Draws the texts over a background of that grey, and reads the picture back.
    TPicture Draw(const std::vector<TOverlayText>& texts, float scale, float grey = 0) {
        TOffscreenTarget target(Width, Height, 1);
        glViewport(0, 0, Width, Height);
        glClearColor(grey, grey, grey, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        overlay_.Draw(texts, Width, Height, scale);
        glFinish();
        const std::vector<std::uint8_t> bottomUp = target.ReadPixels(3);
        TPicture picture;
        picture.Rgb.resize(bottomUp.size());
        for (int y = 0; y < Height; ++y)
            std::copy_n(&bottomUp[3 * static_cast<std::size_t>(Height - 1 - y) * Width], 3 * Width,
                        &picture.Rgb[3 * static_cast<std::size_t>(y) * Width]);
        return picture;
    }

    // The pixels brighter than the background by more than a little: the glyphs'.
    static TCover Lit(const TPicture& picture, int above = 0) {
        TCover cover;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const int red = picture.At(x, y)[0];
                if (red <= above + 24) continue;
                cover.Left = std::min(cover.Left, x), cover.Right = std::max(cover.Right, x);
                cover.Top = std::min(cover.Top, y), cover.Bottom = std::max(cover.Bottom, y);
                ++cover.Count;
                cover.Solid += red >= 250;
            }
        return cover;
    }

    static TOverlayText Line(const std::string& text, float x, float y,
                             TOverlayText::TAnchor anchor = TOverlayText::TAnchor::TopLeft) {
        TOverlayText line;
        line.Text = text;
        line.X = x;
        line.Y = y;
        line.Anchor = anchor;
        line.Backdrop = false;
        return line;
    }

    ProbeView view_;  // its context current from here on
    TTextOverlay overlay_;
};

TEST_F(TextOverlayTest, DrawsTheGlyphsInTheirBoxAndNothingElsewhere) {
    ASSERT_TRUE(overlay_.HasFont());
    const std::string text = "Kadrix 42 mm";
    const TPicture picture = Draw({Line(text, 20, 30)}, 1);
    const TCover cover = Lit(picture);
    ASSERT_GT(cover.Count, 60);
    const float width = overlay_.TextWidth(text, 1), line = overlay_.LineHeight(1);
    // Within the box, the margin left about the glyphs.
    EXPECT_GE(cover.Left, 20 + TTextOverlay::Margin(1));
    EXPECT_GE(cover.Top, 30 + TTextOverlay::Margin(1) - 1);
    EXPECT_LE(cover.Right, 20 + width - TTextOverlay::Margin(1) + 1);
    EXPECT_LE(cover.Bottom, 30 + line - TTextOverlay::Margin(1));
    // Filling most of it: the text's whole width, and the capitals' height.
    EXPECT_GT(cover.Right - cover.Left, 0.85 * (width - 2 * TTextOverlay::Margin(1)));
    EXPECT_GE(cover.Bottom - cover.Top + 1, 8);
    // In the colour asked for (white), where a glyph covers a pixel wholly.
    EXPECT_GT(cover.Solid, 10);
}

TEST_F(TextOverlayTest, IsTwiceAsLargeAtScaleTwoAndAsCrisp) {
    const std::string text = "Hello 123";
    const TCover one = Lit(Draw({Line(text, 10, 10)}, 1));
    const TCover two = Lit(Draw({Line(text, 10, 10)}, 2));
    EXPECT_NEAR(two.Right - two.Left, 2 * (one.Right - one.Left), 4);
    EXPECT_NEAR(two.Bottom - two.Top, 2 * (one.Bottom - one.Top), 3);
    EXPECT_GT(two.Count, 3 * one.Count);
    EXPECT_LT(two.Count, 5 * one.Count);
    // Rasterised at its size, not magnified: as large a share of fully covered pixels at least.
    EXPECT_GE(static_cast<double>(two.Solid) / two.Count, 0.9 * one.Solid / one.Count);
    EXPECT_NEAR(overlay_.LineHeight(2), 2 * overlay_.LineHeight(1), 2);
    EXPECT_NEAR(overlay_.TextWidth(text, 2), 2 * overlay_.TextWidth(text, 1), 6);
}

TEST_F(TextOverlayTest, EachAnchorPlacesItsCornerOfTheBox) {
    using A = TOverlayText::TAnchor;
    const std::string text = "Anchor";
    const float width = overlay_.TextWidth(text, 1), line = overlay_.LineHeight(1);
    const struct {
        A Anchor;
        float X, Y;  // where the box's top-left corner comes
    } cases[] = {
        {A::TopLeft, 160, 60},
        {A::TopRight, 160 - width, 60},
        {A::BottomLeft, 160, 60 - line},
        {A::BottomRight, 160 - width, 60 - line},
        {A::Centre, 160 - width / 2, 60 - line / 2},
    };
    const TCover reference = Lit(Draw({Line(text, 0, 0)}, 1));
    for (const auto& c : cases) {
        const TCover cover = Lit(Draw({Line(text, 160, 60, c.Anchor)}, 1));
        EXPECT_NEAR(cover.Left - reference.Left, c.X, 1) << static_cast<int>(c.Anchor);
        EXPECT_NEAR(cover.Top - reference.Top, c.Y, 1) << static_cast<int>(c.Anchor);
        EXPECT_EQ(cover.Count, reference.Count) << "on whole pixels, the same glyphs";
    }
}

TEST_F(TextOverlayTest, TheBackdropDimsItsBoxAlone) {
    TOverlayText line = Line("Dim", 40, 20);
    line.Backdrop = true;
    line.Colour = {1, 0.5f, 0};
    const TPicture picture = Draw({line}, 1, 0.6f);
    const int right = 40 + static_cast<int>(std::lround(overlay_.TextWidth("Dim", 1)));
    const int bottom = 20 + static_cast<int>(std::lround(overlay_.LineHeight(1)));
    const std::array<int, 3> grey = picture.At(5, 5);
    EXPECT_EQ(picture.At(39, 25), grey);
    EXPECT_EQ(picture.At(right, 25), grey);
    EXPECT_EQ(picture.At(50, bottom), grey);
    EXPECT_LT(picture.At(41, 21)[0], grey[0] * 0.6) << "inside, dimmed";
    EXPECT_LT(picture.At(right - 1, bottom - 1)[0], grey[0] * 0.6);
    // The glyphs in their colour: orange, no blue.
    bool orange = false;
    for (int y = 20; y < bottom; ++y)
        for (int x = 40; x < right; ++x) {
            const auto c = picture.At(x, y);
            orange = orange || (c[0] > 240 && c[1] > 110 && c[1] < 145 && c[2] < 20);
        }
    EXPECT_TRUE(orange);
}

TEST_F(TextOverlayTest, ABadByteIsDrawnAsTheReplacementCharacterAndNewGlyphsComeIn) {
    const TCover plain = Lit(Draw({Line("ab", 10, 10)}, 1));
    const TCover bad = Lit(Draw({Line("a\xFF"
                                      "b",
                                      10, 10)},
                                1));
    EXPECT_GT(bad.Count, plain.Count + 20);
    EXPECT_GT(bad.Right, plain.Right + 6);
    // Outside ASCII, added to the atlas on demand: ±, °, ×, µ.
    const TCover symbols = Lit(Draw({Line("\xC2\xB1\xC2\xB0\xC3\x97\xC2\xB5", 10, 10)}, 1));
    EXPECT_GT(symbols.Count, 30);
}

TEST_F(TextOverlayTest, LeavesTheContextsStateAsItWas) {
    TOffscreenTarget target(Width, Height, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glViewport(0, 0, 100, 50);
    const auto matrix = [](GLenum which) {
        std::array<GLdouble, 16> m{};
        glGetDoublev(which, m.data());
        return m;
    };
    const auto projection = matrix(GL_PROJECTION_MATRIX), modelview = matrix(GL_MODELVIEW_MATRIX);
    overlay_.Draw({Line("State", 5, 5)}, Width, Height, 1);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);
    GLint mode = 0, texture = -1, alignment = 0, viewport[4] = {};
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(texture, 0);
    EXPECT_EQ(alignment, 4);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
