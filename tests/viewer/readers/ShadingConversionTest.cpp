// Other terms of materials as physically based ones: a highlight's exponent as a roughness, and
// specular-glossiness materials as metallic-roughness ones.
#include "ShadingConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

TEST(ShadingConversionTest, AHighlightsExponentIsARoughnessOfAsWideAHighlight) {
    struct Case {
        float Exponent, Roughness;
    };
    // clang-format off
    const Case cases[] = {
        {98, 0.1414f},     // sqrt(2 / 100)
        {0.5f, 0.8944f},   // a faint, wide highlight
        {2, 0.7071f},
        {1e6f, 0.05f},     // a mirror's, kept from a roughness the renderer cannot sample
        {0, 1},            // no highlight at all
        {-3, 1},
        {std::numeric_limits<float>::quiet_NaN(), 1},
        {std::numeric_limits<float>::infinity(), 0.05f},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_NEAR(RoughnessOfShininess(c.Exponent), c.Roughness, 1e-4) << c.Exponent;
}

TEST(ShadingConversionTest, SpecularGlossinessAsMetallicRoughness) {
    struct Case {
        const char* What;
        std::array<float, 3> Diffuse, Specular;
        float Glossiness;
        std::array<float, 3> Base;
        float Metallic, Roughness;
    };
    // clang-format off
    const Case cases[] = {
        // A dielectric's reflectance (0.04) is no metal: its base colour is its diffuse one.
        {"plastic", {0.2f, 0.4f, 0.6f}, {0.04f, 0.04f, 0.04f}, 0.9f, {0.2f, 0.4f, 0.6f}, 0, 0.1f},
        // No diffuse colour and a bright specular one: a metal of that colour.
        {"gold", {0, 0, 0}, {1, 0.766f, 0.336f}, 0.5f, {1, 0.766f, 0.336f}, 1, 0.5f},
        // Less reflective than a dielectric: still none.
        {"dull", {0.5f, 0.5f, 0.5f}, {0.01f, 0.01f, 0.01f}, 0, {0.5f, 0.5f, 0.5f}, 0, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TMetallicRoughness converted = FromSpecularGlossiness(c.Diffuse, c.Specular, c.Glossiness);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(converted.BaseColour[i], c.Base[i], 0.02f) << i;
        EXPECT_NEAR(converted.Metallic, c.Metallic, 0.02f);
        EXPECT_NEAR(converted.Roughness, c.Roughness, 1e-6f);
    }
    // Something between: partly metal, its base colour between the two.
    const TMetallicRoughness between = FromSpecularGlossiness({0.3f, 0.3f, 0.3f}, {0.5f, 0.5f, 0.5f}, 1);
    EXPECT_GT(between.Metallic, 0.1f);
    EXPECT_LT(between.Metallic, 0.9f);
    EXPECT_EQ(between.Roughness, 0);
}

}  // namespace
