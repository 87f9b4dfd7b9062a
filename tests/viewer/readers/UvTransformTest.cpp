// Transforms of texture coordinates: glTF's KHR_texture_transform, and assimp's of the other formats.
#include "UvTransform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

TEST(UvTransformTest, TextureTransformsOfGltfAndOfAssimp) {
    const auto mapped = [](const TUvMap& map, float u, float v) {
        float uv[2] = {u, v};
        map.Apply(uv, 1);
        return std::vector<double>{uv[0], uv[1]};
    };
    const auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
        return std::abs(a[0] - b[0]) < 1e-5 && std::abs(a[1] - b[1]) < 1e-5;
    };
    // glTF's v runs down: an offset of v by a half moves the coordinates down by a half.
    EXPECT_TRUE(near(mapped(GltfTextureTransform({0, 0.5}, 0, {1, 1}), 0.25f, 0.75f), {0.25, 0.25}));
    EXPECT_TRUE(near(mapped(GltfTextureTransform({0.5, 0}, 0, {1, 1}), 0.25f, 0.75f), {0.75, 0.75}));
    // Scaled about glTF's origin, the image's top left corner.
    EXPECT_TRUE(near(mapped(GltfTextureTransform({0, 0}, 0, {2, 2}), 0.25f, 0.75f), {0.5, 0.5}));
    // A quarter turn takes glTF's (1, 0) to (0, -1): u' = cos u + sin v, v' = -sin u + cos v.
    EXPECT_TRUE(near(mapped(GltfTextureTransform({0, 0}, M_PI / 2, {1, 1}), 1, 1), {0, 2}));
    // What assimp's glTF reader made of the test model's transforms comes back as the file has them.
    const struct {
        std::array<double, 2> Translation, Scaling;
        double Rotation;
        std::array<double, 2> Offset;
        double GltfRotation;
        std::array<double, 2> Scale;
    } read[] = {
        {{0.5, 0}, {1, 1}, 0, {0.5, 0}, 0, {1, 1}},
        {{0.229402, 0.153281}, {1, 1}, -0.392699, {0, 0}, 0.392699, {1, 1}},
        {{0.0551378, -0.211857}, {1.5, 1.5}, -0.3, {-0.2, -0.1}, 0.3, {1.5, 1.5}},
    };
    for (const auto& r : read)
        for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.3f, 0.8f}})
            EXPECT_TRUE(near(mapped(FromAssimpGltf(r.Translation, r.Scaling, r.Rotation), u, v),
                             mapped(GltfTextureTransform(r.Offset, r.GltfRotation, r.Scale), u, v)));
    // The other readers': translated, then scaled about the image's centre.
    EXPECT_TRUE(near(mapped(FromAssimp({0.25, 0}, {2, 2}, 0), 0.5f, 0.5f), {1.0, 0.5}));
    EXPECT_TRUE(mapped(FromAssimp({0, 0}, {1, 1}, 0), 0.3f, 0.7f) == mapped(TUvMap{}, 0.3f, 0.7f));
}

}  // namespace
