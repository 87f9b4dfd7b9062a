// kadrix-view --output on textured models of the test models: their images' colours where their own
// colour would be, glTF's texture transforms as the file gives them, translucent parts showing what
// is behind them, a model whose image is missing or damaged drawn in its own colour with one line,
// images projected onto a model (LightWave's), and images a model names by another machine's paths
// found by their file names in its folder.
#include "PngFile.h"
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace kadrix::testing {
namespace {

bool IsYellow(Rgb c) { return c.r > 2 * c.b + 20 && c.g > 2 * c.b + 20; }
bool IsGreen(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 40; }
bool IsBlue(Rgb c) { return c.b > c.r + 40 && c.b > c.g + 40; }
bool IsCyan(Rgb c) { return c.g > c.r + 40 && c.b > c.r + 40; }
bool IsGrey(Rgb c) { return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12; }

// The share of the model's pixels that pass test.
double Share(const Image& picture, const std::function<bool(Rgb)>& test) {
    return static_cast<double>(picture.CountPixels([&](Rgb c) { return IsModel(c) && test(c); })) /
           picture.CountPixels(IsModel);
}

Image Render(const std::string& file, const std::vector<std::string>& options = {}) {
    const ScratchDirectory scratch;
    const std::string png = scratch / "picture.png";
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"--size=600x400", "-o", png, file});
    const ViewerResult result = RunViewer(arguments);
    EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    return ReadPng(png);
}

TEST(ViewerTexturesTest, TexturedModelsShowTheirImages) {
    // The boxes from straight above, their top face turned to the eye and the light as a face of the
    // first view is not: their images' colours as bright as they are.
    const std::vector<std::string> fromAbove = {"--view=view r=4.8 phi=0 theta=90 pan=0,0 speed=0,0"};
    const struct {
        const char* File;
        std::function<void(const Image&)> Check;
        std::vector<std::string> Options = {};
    } cases[] = {
        // A yellow duck, not a white one.
        {"Collada/duck.dae", [](const Image& p) { EXPECT_GT(Share(p, IsYellow), 0.8); }},
        // The Cesium logo on the box's face: a blue sky over green hills.
        {"glTF2/BoxTextured-glTF/BoxTextured.gltf",
         [](const Image& p) {
             EXPECT_GT(Share(p, IsBlue), 0.15);
             EXPECT_GT(Share(p, [](Rgb c) { return c.g > c.r + 20 && c.g > c.b + 20; }), 0.15);
         },
         fromAbove},
        // Crumpled paper, of many greys, where the plain face would be of one.
        {"FBX/embedded_ascii/box_embedded_texture_fragmented.fbx",
         [](const Image& p) {
             int darker = p.CountPixels([](Rgb c) { return IsModel(c) && c.r < 150; });
             int lighter = p.CountPixels([](Rgb c) { return IsModel(c) && c.r > 180; });
             EXPECT_GT(darker, p.CountPixels(IsModel) / 20);
             EXPECT_GT(lighter, p.CountPixels(IsModel) / 20);
         },
         fromAbove},
        // The spider's bark and wood: brown, not grey.
        {"OBJ/spider.obj", [](const Image& p) { EXPECT_GT(Share(p, [](Rgb c) { return c.r > c.b + 12; }), 0.5); }},
        // The top row of the transform test: the image offset to its green, blue and cyan quarters
        // (untransformed, each would show its yellow one).
        {"glTF2/textureTransform/TextureTransformTest.gltf",
         [](const Image& p) {
             const auto box = p.BoundingBox(IsModel);
             ASSERT_TRUE(box.has_value());
             const std::function<bool(Rgb)> expected[] = {IsGreen, IsBlue, IsCyan};
             for (int column = 0; column < 3; ++column) {
                 int model = 0, coloured = 0;
                 for (int y = box->y; y < box->y + box->height / 2; ++y)
                     for (int x = box->x + box->width * column / 3; x < box->x + box->width * (column + 1) / 3; ++x)
                         if (IsModel(p.Pixel(x, y))) ++model, coloured += expected[column](p.Pixel(x, y));
                 EXPECT_GT(coloured, model / 2) << "square " << column;
             }
             EXPECT_LT(Share(p, IsYellow), 0.02);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        c.Check(Render(Models + "/" + c.File, c.Options));
    }
}

TEST(ViewerTexturesTest, AMissingOrDamagedImageLeavesTheModelInItsOwnColourWithOneLine) {
    const std::string from = Models + "/glTF2/BoxTextured-glTF/";
    const std::string logo = from + "CesiumLogoFlat.png";
    const struct {
        const char* Case;
        std::function<void(const std::string&)> Make;  // the image's place
        const char* Says;
    } cases[] = {
        {"missing", [](const std::string&) {}, "does not exist"},
        {"cut short",
         [&](const std::string& path) {
             std::filesystem::copy_file(logo, path);
             std::filesystem::resize_file(path, std::filesystem::file_size(logo) / 2);
         },
         "is a damaged PNG image: read beyond end of data"},
        {"not an image", [](const std::string& path) { std::ofstream(path) << "not a picture"; },
         "is not an image kadrix-view reads (PNG, JPEG or TGA)"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const ScratchDirectory scratch;
        for (const char* name : {"BoxTextured.gltf", "BoxTextured0.bin"})
            std::filesystem::copy_file(from + name, scratch / name);
        c.Make(scratch / "CesiumLogoFlat.png");
        const std::string png = scratch / "picture.png";
        const ViewerResult result = RunViewer({"--size=600x400", "-o", png, scratch / "BoxTextured.gltf"});
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        EXPECT_EQ(result.Stderr.substr(0, result.Stderr.find(';')),
                  "kadrix-view: " + scratch / "BoxTextured.gltf" + ": image CesiumLogoFlat.png " + c.Says)
            << result.Stderr;
        EXPECT_EQ(std::count(result.Stderr.begin(), result.Stderr.end(), '\n'), 1);
        // The box in its own grey.
        const Image picture = ReadPng(png);
        EXPECT_GT(picture.CountPixels(IsModel), 600 * 400 / 20);
        EXPECT_GT(Share(picture, IsGrey), 0.95);
    }
}

TEST(ViewerTexturesTest, ATranslucentPartShowsWhatIsBehindIt) {
    // Drawn over two backgrounds: the pixels of a translucent model take some of each, those of an
    // opaque one none.
    const struct {
        const char* File;
        bool Translucent;
    } cases[] = {
        {"FBX/phong_cube.fbx", true},  // of opacity 0.5
        {"glTF2/BoxTextured-glTF/BoxTextured.gltf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const Image dark = Render(Models + "/" + c.File, {"--bg-color=0,0,0"});
        const Image light = Render(Models + "/" + c.File, {"--bg-color=1,1,1"});
        const auto box = dark.BoundingBox([](Rgb p) { return p.r + p.g + p.b > 30; });
        ASSERT_TRUE(box.has_value());
        const Rgb inDark = dark.Pixel(box->x + box->width / 2, box->y + box->height / 2);
        const Rgb inLight = light.Pixel(box->x + box->width / 2, box->y + box->height / 2);
        if (c.Translucent) {
            EXPECT_GT(inLight.g, inDark.g + 60);
        } else {
            EXPECT_EQ(inLight, inDark);
        }
    }
}

TEST(ViewerTexturesTest, ImagesProjectedOntoTheModelShowTheirColours) {
    // The earth of each of LightWave's projections (and of texture coordinates, the last): its blue
    // seas and green and brown land, not a grey ball; its image named by a path of another machine,
    // found beside it.
    const std::string folder = Models + "/LWO/LWO2/MappingModes";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".lwo") files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 15u);
    const auto sea = [](Rgb c) { return c.b > c.r + 15 && c.b > c.g + 10; };
    const auto land = [](Rgb c) { return (c.g > c.b + 15 && c.g + 10 >= c.r) || c.r > c.b + 30; };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const ScratchDirectory scratch;
        const std::string png = scratch / "picture.png";
        const ViewerResult result = RunViewer({"--size=600x400", "-o", png, folder + "/" + file});
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        const std::string image =
            file.find("cylindrical") != std::string::npos ? "earthCylindric.jpg" : "earthSpherical.jpg";
        EXPECT_EQ(result.Stderr, "kadrix-view: " + folder + "/" + file +
                                     ": image Q:/ASSIMP/coordsys/test/models/LWO/LWO2/MappingModes/" + image +
                                     " does not exist; drawn with " + image + " from the model's folder\n");
        const Image picture = ReadPng(png);
        EXPECT_GT(Share(picture, sea), 0.2);
        EXPECT_GT(Share(picture, land), 0.05);
        EXPECT_LT(Share(picture, IsGrey), 0.35);
    }
}

TEST(ViewerTexturesTest, ImagesNamedByAnotherMachinesPathsAreFoundInTheModelsFolder) {
    // The spider of FBX names its images as D:\\projects\\...\\OBJ\\SpiderTex.jpg. Beside a copy
    // of it: its body's image in other letters, its legs' in a Textures folder; two are missing.
    const ScratchDirectory scratch;
    const std::string images = Models + "/OBJ/";
    std::filesystem::copy_file(Models + "/FBX/spider.fbx", scratch / "spider.fbx");
    std::filesystem::copy_file(images + "SpiderTex.jpg", scratch / "spidertex.JPG");
    std::filesystem::create_directory(scratch / "Textures");
    std::filesystem::copy_file(images + "drkwood2.jpg", scratch / "Textures/drkwood2.jpg");
    const std::string png = scratch / "picture.png";
    const ViewerResult result = RunViewer({"--size=600x400", "-o", png, scratch / "spider.fbx"});
    ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    const std::string file =
        "kadrix-view: " + scratch / "spider.fbx" + ": image D:\\\\projects\\\\assimp_int\\\\test\\\\models\\\\OBJ\\\\";
    for (const std::string line :
         {"drkwood2.jpg does not exist; drawn with Textures/drkwood2.jpg from the model's folder",
          "SpiderTex.jpg does not exist; drawn with spidertex.JPG from the model's folder",
          "engineflare1.jpg does not exist; drawn without it", "wal67ar_small.jpg does not exist; drawn without it"})
        EXPECT_NE(result.Stderr.find(file + line + "\n"), std::string::npos) << line << "\n" << result.Stderr;
    EXPECT_EQ(std::count(result.Stderr.begin(), result.Stderr.end(), '\n'), 4) << result.Stderr;
    // Its bark and wood, where without the images it is in its materials' own colours alone.
    const Image textured = ReadPng(png);
    std::filesystem::remove(scratch / "spidertex.JPG");
    std::filesystem::remove_all(scratch / "Textures");
    ASSERT_EQ(RunViewer({"--size=600x400", "-o", png, scratch / "spider.fbx"}).Status, ExitStatus::Exited(0));
    const Image plain = ReadPng(png);
    EXPECT_GT(Share(textured, [](Rgb c) { return c.r > c.b + 12; }), 0.5) << "brown";
    EXPECT_GT(textured.CountDifferences(plain, 24), textured.CountPixels(IsModel) / 2);
}

}  // namespace
}  // namespace kadrix::testing
