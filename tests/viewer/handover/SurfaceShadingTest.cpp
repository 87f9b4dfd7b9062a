// The physically based terms of real files of our own, read as the viewer reads them (in memory, and
// handed over as the reader's process hands them): a glTF file's factors, maps, sides and tangents,
// and an OBJ file's material terms and maps, their images decoded.
#include "ModelCopy.h"
#include "ModelLoader.h"
#include "PngEncoder.h"
#include "ScratchDirectory.h"
#include "ShadedGltf.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string Models = KADRIX_TEST_MODELS;
using kadrix::testing::ScratchDirectory;

// A PNG file of width x height pixels, each of rgb in turn from the top row (or all of one colour).
std::string Png(int width, int height, std::vector<std::uint8_t> rgb) {
    if (rgb.size() == 3)
        for (int p = 1; p < width * height; ++p) rgb.insert(rgb.end(), rgb.begin(), rgb.begin() + 3);
    return kadrix::testing::EncodePng(width, height, rgb);
}

void Write(const std::string& path, const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }

// The model read in memory, then as the reader's process hands it over.
std::vector<TModelCopy> BothWays(const std::string& path) {
    std::vector<TModelCopy> models{CopyOf(LoadModel(path))};
    const int fd = memfd_create("shading-test", 0);
    if (fd < 0 || !StreamModel(path, fd, {}, false)) return models;
    models.push_back(ReadModel(fd));
    close(fd);
    return models;
}

// The model's own parts from left to right (the files' meshes lie side by side along x).
std::vector<const TModelPart*> OwnParts(const TModelCopy& model) {
    std::vector<const TModelPart*> parts;
    for (const TModelPart& part : model.Parts)
        if (part.LightFor < 0) parts.push_back(&part);
    std::sort(parts.begin(), parts.end(),
              [](const TModelPart* a, const TModelPart* b) { return a->Positions[0] < b->Positions[0]; });
    return parts;
}

std::array<std::uint8_t, 3> FirstPixel(const TModelCopy& model, int image) {
    const TImage& pixels = model.Images.at(static_cast<std::size_t>(image));
    return {pixels.Pixels[0], pixels.Pixels[1], pixels.Pixels[2]};
}

std::size_t At(TMap map) { return static_cast<std::size_t>(map); }

TEST(SurfaceShadingTest, AGltfFilesMetallicRoughnessMaterialsWithTheirMapsAndTangents) {
    const ScratchDirectory folder;
    Write(folder / "base.png", Png(2, 2, {255, 128, 0}));
    Write(folder / "mr.png", Png(2, 2, {0, 64, 200}));
    Write(folder / "normal.png", Png(2, 2, {128, 128, 255}));
    Write(folder / "square.gltf", shaded_gltf::Square(Png(1, 1, {100, 100, 100})));
    const std::vector<TModelCopy> models = BothWays(folder / "square.gltf");
    ASSERT_EQ(models.size(), 2u);
    for (const TModelCopy& model : models) {
        SCOPED_TRACE(&model == &models[0] ? "in memory" : "handed over");
        const std::vector<const TModelPart*> parts = OwnParts(model);
        ASSERT_EQ(parts.size(), 3u);
        ASSERT_EQ(model.Images.size(), 4u) << "base.png once for the base and the emitted colour";

        // Every factor as the file has it (linear already), and a map of each kind.
        const TModelPart& metal = *parts[0];
        const TSurfaceShading& shading = metal.Material.Shading;
        EXPECT_EQ(metal.Material.Colour, (std::array<float, 4>{0.5f, 0.25f, 1, 1}));
        EXPECT_EQ(shading.Metallic, 0.75f);
        EXPECT_EQ(shading.Roughness, 0.25f);
        EXPECT_EQ(shading.NormalScale, 0.5f);
        EXPECT_FLOAT_EQ(shading.OcclusionStrength, 0.8f);
        // Its strength (KHR_materials_emissive_strength) multiplied in.
        EXPECT_EQ(shading.Emissive, (std::array<float, 3>{4, 2, 1}));
        EXPECT_FALSE(shading.DoubleSided) << "a glTF material without doubleSided shows its front alone";
        const int base = metal.Material.Texturing.Image;
        ASSERT_GE(base, 0);
        EXPECT_EQ(shading.Maps[At(TMap::Emissive)], base);
        EXPECT_EQ(FirstPixel(model, shading.Maps[At(TMap::MetallicRoughness)]),
                  (std::array<std::uint8_t, 3>{0, 64, 200}));
        EXPECT_EQ(FirstPixel(model, shading.Maps[At(TMap::Normal)]), (std::array<std::uint8_t, 3>{128, 128, 255}));
        EXPECT_EQ(FirstPixel(model, shading.Maps[At(TMap::Occlusion)]), (std::array<std::uint8_t, 3>{100, 100, 100}));
        EXPECT_EQ(FirstPixel(model, base), (std::array<std::uint8_t, 3>{255, 128, 0}));
        // The file's tangents, the bitangent's sign theirs; linear vertex colours encoded as sRGB.
        ASSERT_EQ(metal.Tangents.size(), 4 * metal.VertexCount());
        for (std::size_t v = 0; v < metal.VertexCount(); ++v) {
            EXPECT_EQ(std::vector<float>(&metal.Tangents[4 * v], &metal.Tangents[4 * v + 4]),
                      (std::vector<float>{1, 0, 0, -1}));
            EXPECT_EQ(std::vector<std::uint8_t>(&metal.Colours[4 * v], &metal.Colours[4 * v + 4]),
                      (std::vector<std::uint8_t>{188, 0, 255, 255}));
        }

        // Specular-glossiness: the reflectance of a dielectric, so no metal, the diffuse colour the
        // base colour; glossiness 0.9 a roughness of 0.1. No normal image: no tangents.
        const TModelPart& gloss = *parts[1];
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(gloss.Material.Colour[i], 0.2f * (i + 1), 1e-3) << i;
        EXPECT_NEAR(gloss.Material.Shading.Metallic, 0, 1e-3);
        EXPECT_NEAR(gloss.Material.Shading.Roughness, 0.1f, 1e-5);
        EXPECT_TRUE(gloss.Material.Shading.DoubleSided);
        EXPECT_EQ(gloss.Material.Shading.Maps, (std::array<int, MapCount>{-1, -1, -1, -1}));
        EXPECT_TRUE(gloss.Tangents.empty());

        // A normal image of the second set of coordinates is left out (see below).
        EXPECT_EQ(parts[2]->Material.Shading.Maps[At(TMap::Normal)], -1);
    }
}

TEST(SurfaceShadingTest, AMapOfOtherTextureCoordinatesThanTheBaseColoursIsLeftOutWithALine) {
    struct Case {
        const char* NormalTexture;
        const char* Line;
    };
    // clang-format off
    const Case cases[] = {
        {R"({"index": 2, "texCoord": 1})",
         "image normal.png is drawn by texture coordinates of its own (set 1), which kadrix-view does not draw; "
         "drawn without it"},
        {R"({"index": 2, "extensions": {"KHR_texture_transform": {"scale": [2, 2]}}})",
         "image normal.png is drawn by a transform of the texture coordinates of its own, which kadrix-view does not "
         "draw; drawn without it"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.NormalTexture);
        const ScratchDirectory folder;
        Write(folder / "normal.png", Png(2, 2, {128, 128, 255}));
        std::string gltf = shaded_gltf::Square(Png(1, 1, {100, 100, 100}));
        const std::string second = R"({"name": "Second", "normalTexture": {"index": 2, "texCoord": 1}})";
        ASSERT_NE(gltf.find(second), std::string::npos);
        gltf.replace(gltf.find(second), second.size(),
                     std::string(R"({"name": "Second", "normalTexture": )") + c.NormalTexture + "}");
        const std::string used = R"("extensionsUsed": [)";
        gltf.replace(gltf.find(used), used.size(), used + R"("KHR_texture_transform", )");
        Write(folder / "square.gltf", gltf);
        const TModelCopy model = CopyOf(LoadModel(folder / "square.gltf"));
        const TModelPart& part = *OwnParts(model).at(2);
        EXPECT_EQ(part.Material.Shading.Maps[At(TMap::Normal)], -1);
        EXPECT_TRUE(part.Tangents.empty());
        EXPECT_NE(std::find(model.Warnings.begin(), model.Warnings.end(), c.Line), model.Warnings.end());
    }
}

TEST(SurfaceShadingTest, AMirroringNodeTurnsTheTangentsAndTheirBitangentsSign) {
    const ScratchDirectory folder;
    Write(folder / "normal.png", Png(2, 2, {128, 128, 255}));
    std::string gltf = shaded_gltf::Square(Png(1, 1, {100, 100, 100}));
    const std::string plain = R"({"mesh": 0})";
    ASSERT_NE(gltf.find(plain), std::string::npos);
    gltf.replace(gltf.find(plain), plain.size(), R"({"mesh": 0, "scale": [-1, 1, 1]})");
    Write(folder / "mirrored.gltf", gltf);
    const TModelCopy model = CopyOf(LoadModel(folder / "mirrored.gltf"));
    const TModelPart& metal = *OwnParts(model).at(0);
    ASSERT_EQ(metal.Tangents.size(), 4 * metal.VertexCount());
    // The tangent is mirrored with the square, the bitangent (along y) is not: against the normal,
    // which stays +z, the sign turns.
    for (std::size_t v = 0; v < metal.VertexCount(); ++v) {
        EXPECT_EQ(std::vector<float>(&metal.Tangents[4 * v], &metal.Tangents[4 * v + 4]),
                  (std::vector<float>{-1, 0, 0, 1}));
        EXPECT_GT(metal.Normals[3 * v + 2], 0.99f);
    }
}

TEST(SurfaceShadingTest, AnObjFilesRoughnessMetalnessBumpAndEmittedImages) {
    const ScratchDirectory folder;
    // Roughness of four values, metalness of one: made into one image, green and blue.
    Write(folder / "rough.png", Png(2, 2, {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}));
    Write(folder / "metal.png", Png(1, 1, {200, 200, 200}));
    // A bump map of normals (as Blender writes its normal images), and one of heights.
    Write(folder / "bump.png", Png(2, 2, {128, 128, 255, 160, 128, 250, 128, 100, 250, 128, 128, 255}));
    Write(folder / "heights.png", Png(2, 2, {128, 128, 128, 200, 200, 200, 20, 20, 20, 128, 128, 128}));
    Write(folder / "glow.png", Png(1, 1, {255, 0, 0}));
    Write(folder / "terms.mtl",
          "newmtl pbr\nKd 1 1 1\nPm 0.5\nmap_Pr rough.png\nmap_Pm metal.png\nmap_Bump -bm 0.75 bump.png\n"
          "map_Ke glow.png\n"
          "newmtl bumpy\nKd 1 1 1\nbump heights.png\n"
          "newmtl rough\nKd 1 0 0\nmap_Pr rough.png\n");
    Write(folder / "model.obj",
          "mtllib terms.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nv 3 0 0\nv 2 1 0\nv 4 0 0\nv 5 0 0\nv 4 1 0\n"
          "vt 0 0\nvt 1 0\nvt 0 1\n"
          "usemtl pbr\nf 1/1 2/2 3/3\nusemtl bumpy\nf 4/1 5/2 6/3\nusemtl rough\nf 7/1 8/2 9/3\n");
    for (const TModelCopy& model : BothWays(folder / "model.obj")) {
        const std::vector<const TModelPart*> parts = OwnParts(model);
        ASSERT_EQ(parts.size(), 3u);
        const TSurfaceShading& pbr = parts[0]->Material.Shading;
        const int mr = pbr.Maps[At(TMap::MetallicRoughness)];
        ASSERT_GE(mr, 0);
        const TImage& image = model.Images[static_cast<std::size_t>(mr)];
        ASSERT_EQ(image.Width, 2u);
        ASSERT_EQ(image.Height, 2u);
        // Rows from the bottom: the file's lower row first.
        const std::uint8_t greens[] = {30, 40, 10, 20};
        for (std::size_t p = 0; p < 4; ++p) {
            EXPECT_EQ(image.Pixels[image.Channels * p + 1], greens[p]) << p;
            EXPECT_EQ(image.Pixels[image.Channels * p + 2], 200) << p;
        }
        EXPECT_EQ(pbr.Metallic, 0.5f);
        ASSERT_GE(pbr.Maps[At(TMap::Normal)], 0) << "a bump map of normals is the normal image";
        EXPECT_EQ(FirstPixel(model, pbr.Maps[At(TMap::Normal)]), (std::array<std::uint8_t, 3>{128, 100, 250}));
        EXPECT_EQ(pbr.NormalScale, 0.75f);
        EXPECT_EQ(FirstPixel(model, pbr.Maps[At(TMap::Emissive)]), (std::array<std::uint8_t, 3>{255, 0, 0}));
        EXPECT_EQ(pbr.Emissive, (std::array<float, 3>{1, 1, 1}));
        // A bump map of heights is left out, with a line.
        EXPECT_EQ(parts[1]->Material.Shading.Maps[At(TMap::Normal)], -1);
        EXPECT_NE(std::find(model.Warnings.begin(), model.Warnings.end(),
                            "image heights.png is a map of heights, which kadrix-view does not draw; drawn without it"),
                  model.Warnings.end());
        // Roughness alone: its metalness full, for the factor (0) to say.
        const int rough = parts[2]->Material.Shading.Maps[At(TMap::MetallicRoughness)];
        ASSERT_GE(rough, 0);
        EXPECT_NE(rough, mr);
        EXPECT_EQ(model.Images[static_cast<std::size_t>(rough)].Pixels[2], 255);
        EXPECT_EQ(parts[2]->Material.Shading.Metallic, 0);
    }
}

TEST(SurfaceShadingTest, OtherFormatsColoursInLinearLightTheirHighlightsAsRoughnessAndTheirMaps) {
    // A Phong material of Maya's: its colours as the screen shows them, taken to linear light; its
    // highlight of exponent 10 a roughness of sqrt(2 / 12).
    const std::vector<TModelCopy> phong = BothWays(Models + "/FBX/phong_cube.fbx");
    ASSERT_EQ(phong.size(), 2u);
    for (const TModelCopy& model : phong) {
        const std::vector<const TModelPart*> parts = OwnParts(model);
        ASSERT_EQ(parts.size(), 1u);
        const TMaterial& material = parts[0]->Material;
        EXPECT_NEAR(material.Colour[0], 0.2140f, 1e-4);            // 0.5 on the screen
        EXPECT_NEAR(material.Colour[1], 0.0508f, 1e-4);            // 0.25
        EXPECT_NEAR(material.Shading.Emissive[1], 0.0144f, 1e-4);  // 0.125
        EXPECT_NEAR(material.Shading.Roughness, 0.4082f, 1e-4);
        EXPECT_EQ(material.Shading.Metallic, 0);
        EXPECT_TRUE(material.Shading.DoubleSided);
    }
    // A physical material of 3ds Max's, its images in a folder beside it: its normal and emitted
    // images under assimp's types of physically based materials, and roughness and metalness in
    // images of their own.
    const ScratchDirectory folder;
    std::filesystem::copy_file(Models + "/FBX/maxPbrMaterial_metalRough.fbx", folder / "max.fbx");
    std::filesystem::create_directory(folder / "Textures");
    const std::pair<const char*, std::vector<std::uint8_t>> images[] = {
        {"albedo", {200, 200, 200}}, {"normal", {128, 128, 255}},  {"emission", {255, 255, 0}},
        {"occlusion", {90, 90, 90}}, {"opacity", {255, 255, 255}}, {"metalness", {70, 70, 70}},
        {"roughness", {40, 40, 40}}};
    for (const auto& [name, rgb] : images) Write(folder / ("Textures/" + std::string(name) + ".png"), Png(1, 1, rgb));
    for (const TModelCopy& model : BothWays(folder / "max.fbx")) {
        EXPECT_EQ(model.Warnings, std::vector<std::string>{});
        const std::vector<const TModelPart*> parts = OwnParts(model);
        ASSERT_EQ(parts.size(), 1u);
        const TSurfaceShading& shading = parts[0]->Material.Shading;
        // Its own roughness and metalness, not the roughness assimp makes up of its shininess.
        EXPECT_EQ(shading.Roughness, 0.5f);
        EXPECT_EQ(shading.Metallic, 0.25f);
        EXPECT_EQ(FirstPixel(model, shading.Maps[At(TMap::Normal)]), (std::array<std::uint8_t, 3>{128, 128, 255}));
        EXPECT_EQ(FirstPixel(model, shading.Maps[At(TMap::Emissive)]), (std::array<std::uint8_t, 3>{255, 255, 0}));
        EXPECT_EQ(FirstPixel(model, shading.Maps[At(TMap::Occlusion)]), (std::array<std::uint8_t, 3>{90, 90, 90}));
        EXPECT_EQ(FirstPixel(model, shading.Maps[At(TMap::MetallicRoughness)]),
                  (std::array<std::uint8_t, 3>{255, 40, 70}));
    }
}

}  // namespace
