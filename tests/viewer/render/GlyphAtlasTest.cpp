// The glyph atlas on the desktop's real sans-serif font (fontconfig's match, FreeType's rasteriser),
// without any display: the glyphs' coverage, their sizes at two scales, and a missing font.
#include "GlyphAtlas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The pixels of the glyph's rectangle in the atlas that are covered at least half.
int Covered(const TGlyphAtlas& atlas, const TGlyphAtlas::TGlyph& glyph) {
    int covered = 0;
    for (int y = glyph.Y; y < glyph.Y + glyph.Height; ++y)
        for (int x = glyph.X; x < glyph.X + glyph.Width; ++x)
            covered += atlas.Pixels()[static_cast<std::size_t>(y) * atlas.Side() + x] >= 128;
    return covered;
}

TEST(GlyphAtlasTest, RasterisesTheDefaultSansFontAtTheSizeAsked) {
    TGlyphAtlas atlas;
    ASSERT_TRUE(atlas.Ready()) << "fonts-dejavu-core is installed for the tests";
    EXPECT_NE(atlas.FontPath().find(".ttf"), std::string::npos) << atlas.FontPath();
    atlas.SetPixelSize(13);
    const TGlyphAtlas::TGlyph h13 = *atlas.Glyph('H');
    // A capital stands on the baseline, about three quarters of the em high; a space covers nothing.
    EXPECT_EQ(h13.Top, h13.Height);
    EXPECT_GE(h13.Height, 8);
    EXPECT_LE(h13.Height, 11);
    EXPECT_GT(Covered(atlas, h13), 2 * h13.Height) << "its two stems at least";
    EXPECT_EQ(atlas.Glyph(' ')->Width, 0);
    EXPECT_GT(atlas.Glyph(' ')->Advance, 0);
    EXPECT_GE(atlas.LineSpacing(), atlas.Ascender() + atlas.Descender()) << "lines never overlap";
    // A glyph outside ASCII comes in on demand: the atlas changes.
    const auto before = atlas.Version();
    const TGlyphAtlas::TGlyph degree = *atlas.Glyph(0xB0);
    EXPECT_NE(atlas.Version(), before);
    EXPECT_GT(Covered(atlas, degree), 4);
    EXPECT_GT(degree.Top, h13.Height / 2) << "high up";
    // Twice the scale, twice the glyph, and widths in proportion.
    const float advance13 = atlas.Advance('W', 13);
    atlas.SetPixelSize(26);
    const TGlyphAtlas::TGlyph h26 = *atlas.Glyph('H');
    EXPECT_NEAR(h26.Height, 2 * h13.Height, 2);
    EXPECT_NEAR(Covered(atlas, h26), 4 * Covered(atlas, h13), 2 * Covered(atlas, h13));
    EXPECT_NEAR(atlas.Advance('W', 26), 2 * advance13, 2);
    EXPECT_EQ(atlas.Advance('W', 13), advance13) << "another size's without disturbing the atlas's";
    EXPECT_EQ(atlas.Glyph('H')->Height, h26.Height);
}

TEST(GlyphAtlasTest, ACodePointTheFontLacksIsItsBox) {
    TGlyphAtlas atlas;
    ASSERT_TRUE(atlas.Ready());
    atlas.SetPixelSize(13);
    // A private-use code point, which no font of the desktop draws: the font's box for what it lacks.
    const TGlyphAtlas::TGlyph* lacking = atlas.Glyph(0xF8FF);
    ASSERT_NE(lacking, nullptr);
    EXPECT_GT(lacking->Width, 3);
    EXPECT_GT(lacking->Height, 5);
    EXPECT_GT(lacking->Advance, 0);
}

TEST(GlyphAtlasTest, AFontThatCannotBeReadGivesNoGlyphsAndOneLine) {
    const std::string path = ::testing::TempDir() + "not-a-font.ttf";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("not a font", file);
    std::fclose(file);
    ::testing::internal::CaptureStderr();
    TGlyphAtlas atlas(path);
    TGlyphAtlas again(path);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(atlas.Ready());
    EXPECT_EQ(said, "kadrix-view: " + path + ": FreeType cannot read the font: text over the picture is not drawn\n")
        << "once";
    atlas.SetPixelSize(13);
    EXPECT_EQ(atlas.Glyph('A'), nullptr);
    EXPECT_EQ(atlas.Advance('A', 13), 0);
}

}  // namespace
