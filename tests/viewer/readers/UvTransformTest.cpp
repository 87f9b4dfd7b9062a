// Texture coordinates: the transforms of glTF's KHR_texture_transform and assimp's of the other
// formats; and those made through assimp for images projected onto a model (LightWave's spheres,
// cylinders and planes), the model's own repeats of the image taken, and a projection that is not
// made left out with a line.
#include "AssimpReader.h"
#include "ScratchDirectory.h"
#include "UvTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

const std::string Mappings = std::string(KADRIX_TEST_MODELS) + "/LWO/LWO2/MappingModes";

// How far the first mesh's texture coordinates spread along u and along v.
std::array<float, 2> Spread(const TReadMesh& mesh) {
    std::array<float, 2> low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    for (std::size_t i = 0; i < mesh.TexCoords.size(); ++i) {
        low[i % 2] = std::min(low[i % 2], mesh.TexCoords[i]);
        high[i % 2] = std::max(high[i % 2], mesh.TexCoords[i]);
    }
    return {high[0] - low[0], high[1] - low[1]};
}

TEST(UvTransformTest, ProjectedImagesGetTextureCoordinatesOfTheirProjection) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Mappings))
        if (entry.path().extension() == ".lwo") files.push_back(entry.path().filename());
    ASSERT_GE(files.size(), 15u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const TReadScene scene = ReadWithAssimp(Mappings + "/" + file, {}, false, true);
        EXPECT_EQ(scene.Warnings, std::vector<std::string>{});
        ASSERT_FALSE(scene.Meshes.empty());
        const TReadMesh& mesh = scene.Meshes[0];
        EXPECT_FALSE(mesh.Material.TexturePath.empty()) << "the image is kept";
        ASSERT_EQ(mesh.TexCoords.size(), 2 * mesh.VertexCount());
        // Across the image, not one point of it (assimp's step gives 0, 0 where it makes nothing).
        const auto [u, v] = Spread(mesh);
        EXPECT_GT(u, 0.5f);
        EXPECT_GT(v, 0.5f);
        for (float value : mesh.TexCoords) ASSERT_TRUE(std::isfinite(value));
    }
    // Wrapped twice round the cylinder: the coordinates span twice the image, about its middle.
    const TReadScene once = ReadWithAssimp(Mappings + "/earth_cylindrical_y_scale_111.lwo", {}, false, true);
    const TReadScene twice = ReadWithAssimp(Mappings + "/earth_cylindrical_y_scale_111_wrap_21.lwo", {}, false, true);
    EXPECT_NEAR(Spread(twice.Meshes[0])[0], 2 * Spread(once.Meshes[0])[0], 0.02);
    EXPECT_NEAR(Spread(twice.Meshes[0])[1], Spread(once.Meshes[0])[1], 0.02);
}

TEST(UvTransformTest, AProjectionThatIsNotMadeLeavesTheImageOutWithALine) {
    // The planar earth, its projection turned into LightWave's cubic one, and into its front
    // projection: neither becomes texture coordinates.
    std::ifstream in(Mappings + "/earth_planar_x.lwo", std::ios::binary);
    const std::string planar{std::istreambuf_iterator<char>(in), {}};
    const std::size_t projection = planar.find("PROJ");
    ASSERT_NE(projection, std::string::npos);
    ASSERT_EQ(planar.substr(projection + 4, 4), std::string("\0\2\0\0", 4)) << "a planar projection";
    const struct {
        char Mode;
        const char* Says;
    } cases[] = {
        {3, "is projected onto a box, which kadrix-view does not draw; drawn without it"},
        {4, "is projected in a way of its own, which kadrix-view does not draw; drawn without it"},
    };
    const kadrix::testing::ScratchDirectory scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Says);
        std::string bytes = planar;
        bytes[projection + 7] = c.Mode;
        const std::string path = scratch / "earth.lwo";
        std::ofstream(path, std::ios::binary) << bytes;
        const TReadScene scene = ReadWithAssimp(path, {}, false, true);
        ASSERT_EQ(scene.Warnings.size(), 1u);
        const std::string& line = scene.Warnings[0];
        EXPECT_EQ(line.rfind("image ", 0), 0u) << line;
        EXPECT_NE(line.find("earthSpherical.jpg " + std::string(c.Says)), std::string::npos) << line;
        ASSERT_FALSE(scene.Meshes.empty());
        EXPECT_EQ(scene.Meshes[0].Material.TexturePath, "");
        EXPECT_EQ(scene.Meshes[0].Material.Texturing.Image, -1);
    }
}

}  // namespace
