// The shader path's pixels in a real OpenGL context: the screen's encoding of the light, the
// highlight's width by the roughness, the metal's tinted reflection, the emitted light, and the
// alpha modes.
#include "ProbeView.h"
#include "ShadedScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class SurfaceShadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_ = std::make_unique<TMeshRenderer>();
        // The context's first draw builds the programs.
        DrawShaded(*renderer_, ModelOf({FacingSquare()}));
        if (!renderer_->Shaded()) GTEST_SKIP() << "the context compiles no GLSL 1.30";
    }

    ProbeView view_;  // its context current from here on
    std::unique_ptr<TMeshRenderer> renderer_;
};

TModelPart Coloured(TModelPart part, float grey, float metallic, float roughness) {
    part.Material.Colour = {grey, grey, grey, 1};
    part.Material.Shading.Metallic = metallic;
    part.Material.Shading.Roughness = roughness;
    return part;
}

TEST_F(SurfaceShadingTest, AFaceOnGreyIsEncodedForTheScreen) {
    // Linear 0.5 shows near sRGB 170 (188 where its light were taken as encoded, 119 where the
    // encoding were left out); the default grey about as bright as the fixed-function light drew it
    // (0.8 on the screen times 0.25 + 0.65 n.l, and a little highlight: about 181).
    const struct {
        float Grey;
        int Low, High;
    } cases[] = {{0.5f, 160, 180}, {0.604f, 172, 196}, {0.0f, 0, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Grey);
        const TShadedPicture picture = DrawShaded(*renderer_, ModelOf({Coloured(FacingSquare(), c.Grey, 0, 0.5f)}));
        const auto middle = picture.Middle();
        EXPECT_GE(middle[1], c.Low);
        EXPECT_LE(middle[1], c.High);
        EXPECT_NEAR(middle[0], middle[2], 3) << "a grey stays grey";
    }
}

TEST_F(SurfaceShadingTest, VertexColoursMultiplyAMaterialsColourAndStandInForTheNeutralGrey) {
    // A white square's vertices red (sRGB 255, 0, 0): under a material of linear (0.2, 1, 1) it is
    // darker red than under the neutral grey of a format without materials, which it replaces.
    const auto square = [](std::array<float, 4> colour) {
        TModelPart part = FacingSquare();
        part.Material.Colour = colour;
        part.Colours.assign(16, 0);
        for (int v = 0; v < 4; ++v) part.Colours[4 * v] = 255, part.Colours[4 * v + 3] = 255;
        return part;
    };
    const auto neutral = DrawShaded(*renderer_, ModelOf({square(TMaterial{}.Colour)})).Middle();
    const auto tinted = DrawShaded(*renderer_, ModelOf({square({0.2f, 1, 1, 1})})).Middle();
    EXPECT_GT(neutral[0], 200) << "the vertices' red as it is, not times the grey";
    EXPECT_LT(tinted[0], neutral[0] - 40) << "times the material's 0.2";
    EXPECT_LT(std::max(tinted[1], tinted[2]), 40);
}

TEST_F(SurfaceShadingTest, TheHighlightNarrowsAndBrightensAsTheRoughnessFalls) {
    // A black dielectric under the headlight alone: what shows is the highlight, whose pixels of at
    // least half its peak grow fewer as the peak grows.
    renderer_->Shading.EnvironmentLight = false;
    renderer_->Shading.ToneMapping = TToneMapping::None;
    int lastCount = 160 * 160, lastPeak = 0;
    for (float roughness : {0.7f, 0.45f, 0.25f}) {
        SCOPED_TRACE(roughness);
        const TShadedPicture picture =
            DrawShaded(*renderer_, ModelOf({Coloured(Sphere(), 0, 0, roughness)}), 160, 160, 0);
        int count = 0, peak = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) peak = std::max(peak, picture.At(x, y)[1]);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) count += picture.At(x, y)[1] * 2 >= peak;
        EXPECT_LT(count, lastCount * 3 / 4);
        EXPECT_GT(peak, lastPeak);
        lastCount = count, lastPeak = peak;
    }
}

TEST_F(SurfaceShadingTest, AMetalReflectsInItsOwnColourADielectricInWhite) {
    // A red sphere under the headlight alone, dim enough that nothing clips: the metal's pixels are
    // all red (no diffuse light, a reflection of its colour), the dielectric's highlight whiter.
    renderer_->Shading.EnvironmentLight = false;
    renderer_->Shading.ToneMapping = TToneMapping::None;
    renderer_->Shading.Exposure = -3;
    const auto greenest = [&](float metallic) {
        TModelPart sphere = Coloured(Sphere(), 0, metallic, 0.4f);
        sphere.Material.Colour = {0.9f, 0.05f, 0.05f, 1};
        const TShadedPicture picture = DrawShaded(*renderer_, ModelOf({sphere}), 160, 160, 0);
        double most = 0;
        int reddest = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) {
                const auto p = picture.At(x, y);
                reddest = std::max(reddest, p[0]);
                if (p[0] > 20) most = std::max(most, double(p[1]) / p[0]);
            }
        EXPECT_LT(reddest, 255) << "nothing clips";
        return most;
    };
    EXPECT_LT(greenest(1), 0.3) << "the metal's reflection takes its colour";
    EXPECT_GT(greenest(0), 0.5) << "the dielectric's highlight is the light's colour";
}

TEST_F(SurfaceShadingTest, EmittedLightShowsWithoutAnyLight) {
    renderer_->Shading.EnvironmentLight = false;
    renderer_->Headlight = 0;
    TModelPart square = Coloured(FacingSquare(), 0.5f, 0, 0.5f);
    const TShadedPicture dark = DrawShaded(*renderer_, ModelOf({square}), 64, 64, 0);
    square.Material.Shading.Emissive = {0, 0.5f, 0};
    const TShadedPicture glowing = DrawShaded(*renderer_, ModelOf({square}), 64, 64, 0);
    EXPECT_LE(dark.Middle()[1], 2);
    EXPECT_NEAR(glowing.Middle()[1], 188, 3) << "0.5 through the tone mapping (kept, as no channel is dark), encoded";
    EXPECT_LE(glowing.Middle()[0], 2);
}

TEST_F(SurfaceShadingTest, AMaskCutsHolesWhereTheImageIsClearAndOpaqueIgnoresItsAlpha) {
    // A 2x2 image, its left column clear, magnified texel by texel.
    TImage image;
    image.Width = image.Height = 2;
    image.Channels = 4;
    image.Translucent = true;
    image.Pixels = {255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255};
    const struct {
        TAlphaMode Mode;
        bool Hole;
    } cases[] = {{TAlphaMode::Mask, true}, {TAlphaMode::Opaque, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        TModelPart square = Coloured(FacingSquare(), 0.5f, 0, 0.5f);
        square.Material.Texturing.Image = 0;
        square.Material.Texturing.Pixelated = true;
        square.Material.Texturing.Alpha = c.Mode;
        const TShadedPicture picture = DrawShaded(*renderer_, ModelOf({square}, {image}), 160, 160, 0);
        const auto left = picture.At(50, 80), right = picture.At(110, 80);
        EXPECT_GT(right[1], 120) << "the opaque texels show the surface";
        if (c.Hole)
            EXPECT_EQ(left[1], 0) << "the background through the clear texels";
        else
            EXPECT_NEAR(left[1], right[1], 10) << "alpha means nothing to an opaque surface";
    }
}

TEST_F(SurfaceShadingTest, TheExposureAndTheToneMappings) {
    // Brighter by a stop of exposure; the tone mappings differ above the screen's range and meet
    // below it in what they keep of the colour's order.
    const auto green = [&](TToneMapping mapping, float exposure) {
        renderer_->Shading.ToneMapping = mapping;
        renderer_->Shading.Exposure = exposure;
        return DrawShaded(*renderer_, ModelOf({Coloured(FacingSquare(), 0.5f, 0, 0.5f)}), 32, 32).Middle()[1];
    };
    const int neutral = green(TToneMapping::Neutral, 0), brighter = green(TToneMapping::Neutral, 1);
    const int none0 = green(TToneMapping::None, 0), aces = green(TToneMapping::Aces, 0);
    EXPECT_GT(brighter, neutral + 20);
    EXPECT_GT(none0, neutral) << "Neutral takes a little off the darks";
    EXPECT_NE(aces, neutral);
    EXPECT_EQ(green(TToneMapping::None, 3), 255) << "none clips";
    EXPECT_LT(green(TToneMapping::Neutral, 3), 255) << "neutral compresses";
}

TEST_F(SurfaceShadingTest, PointsOfOneColourAreLitSpheresAndAScansColoursShowAsTheyAre) {
    // A 9-pixel point in the middle: of the part's colour, a lit disc (its square's corners clear, its
    // middle lit brighter than its rim); of colours of its own, a square of exactly those.
    renderer_->PointSize = 9;
    TModelPart point;
    point.Primitive = TPrimitive::Points;
    point.Positions = {0, 0, 0};
    const TShadedPicture lit = DrawShaded(*renderer_, ModelOf({point}), 33, 33, 0);
    EXPECT_EQ(lit.At(16 - 4, 16 - 4)[1], 0) << "outside the disc";
    EXPECT_GT(lit.At(16, 16)[1], 100);
    EXPECT_GT(lit.At(16, 16)[1], lit.At(16 + 4, 16)[1] + 10) << "a sphere's rim is darker";
    point.Colours = {200, 30, 10, 255};
    const TShadedPicture own = DrawShaded(*renderer_, ModelOf({point}), 33, 33, 0);
    for (const auto& at : {own.At(16, 16), own.At(16 - 4, 16 - 4)}) EXPECT_EQ(at, (std::array<int, 3>{200, 30, 10}));
}

TEST_F(SurfaceShadingTest, TheBackgroundShowsTheEnvironmentTurnedAsTheEyeLooks) {
    // The studio's overhead light straight up, its dim floor straight down: the eye's -z turned to
    // the environment's +y, then to its -y (each a quarter turn about x).
    renderer_->Shading.EnvironmentBackground = true;
    const auto middle = [&](float up) {
        renderer_->EyeToEnvironment = {1, 0, 0, 0, 0, up, 0, -up, 0};
        TOffscreenTarget target(32, 32, 1);
        glViewport(0, 0, 32, 32);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.05, 0.05, -0.05, 0.05, 0.1, 100);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer_->DrawBackground();
        glFinish();
        const std::vector<std::uint8_t> pixels = target.ReadPixels(3);
        return int{pixels[3 * (16 * 32 + 16) + 1]};
    };
    const int up = middle(1), down = middle(-1);
    EXPECT_GT(up, down + 60) << up << " up, " << down << " down";
    EXPECT_GT(down, 0) << "the floor is dim, not black";
    renderer_->Shading.EnvironmentBackground = false;
    EXPECT_EQ(middle(1), 0) << "nothing drawn unless asked for";
}

}  // namespace
