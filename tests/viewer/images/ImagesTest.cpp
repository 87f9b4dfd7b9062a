// The images of models: decoding PNG, JPEG and TGA (real files of the test models, and small ones made
// here), the claims of damaged ones, where a model's image files are looked for, and the step that
// gives a scene's meshes their images.
#include "ImageDecoding.h"
#include "ModelImages.h"
#include "PngEncoder.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string Models = KADRIX_TEST_MODELS;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TImage Decode(const std::vector<std::uint8_t>& bytes) { return DecodeImage(bytes.data(), bytes.size()); }

std::string Failure(const std::vector<std::uint8_t>& bytes) {
    try {
        Decode(bytes);
    } catch (const TImageError& error) {
        return error.what();
    }
    return "";
}

TEST(ImageDecodingTest, RealImagesOfTheTestModels) {
    const struct {
        const char* File;
        std::uint32_t Width, Height, Channels;
    } cases[] = {
        {"glTF2/BoxTextured-glTF/CesiumLogoFlat.png", 211, 211, 3},
        {"glTF2/textureTransform/Arrow.png", 128, 128, 4},
        {"OBJ/SpiderTex.jpg", 249, 250, 3},
        {"Collada/duckCM.tga", 512, 512, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::vector<std::uint8_t> bytes = FileBytes(Models + "/" + c.File);
        const TImage image = Decode(bytes);
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
        EXPECT_EQ(image.Channels, c.Channels);
        EXPECT_EQ(image.Pixels.size(), std::size_t{c.Width} * c.Height * c.Channels);
        // Cut short, each is refused rather than shown half made up.
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
        EXPECT_NE(Failure(cut), "");
    }
    // The duck's image is yellow.
    const TImage duck = Decode(FileBytes(Models + "/Collada/duckCM.tga"));
    long red = 0, green = 0, blue = 0;
    for (std::size_t i = 0; i < duck.Pixels.size(); i += 3)
        red += duck.Pixels[i], green += duck.Pixels[i + 1], blue += duck.Pixels[i + 2];
    EXPECT_GT(red, 2 * blue);
    EXPECT_GT(green, 2 * blue);
    // An alpha channel of 255 throughout is opaque.
    EXPECT_FALSE(Decode(FileBytes(Models + "/glTF2/textureTransform/Arrow.png")).Translucent);
}

TEST(ImageDecodingTest, RowsComeFromTheBottom) {
    // A PNG of two rows, red above green (written bottom row first), with one clear pixel.
    const std::vector<std::uint8_t> bottomUp = {0, 255, 0, 255, 0, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255};
    const TImage png = Decode(EncodePng(2, 2, 4, bottomUp));
    EXPECT_EQ(png.Pixels, bottomUp);
    EXPECT_TRUE(png.Translucent);
    EXPECT_EQ(Decode(EncodePng(2, 2, 3, {0, 255, 0, 0, 255, 0, 255, 0, 0, 255, 0, 0})).Channels, 3u);
}

std::vector<std::uint8_t> Tga(std::uint8_t type, std::uint16_t width, std::uint16_t height, std::uint8_t bits,
                              std::uint8_t descriptor, const std::vector<std::uint8_t>& data,
                              const std::vector<std::uint8_t>& map = {}, std::uint8_t mapBits = 24) {
    std::vector<std::uint8_t> file(18, 0);
    file[1] = map.empty() ? 0 : 1;
    file[2] = type;
    const std::size_t entries = map.size() / ((mapBits + 7) / 8);
    file[5] = static_cast<std::uint8_t>(entries);
    file[6] = static_cast<std::uint8_t>(entries >> 8);
    file[7] = map.empty() ? 0 : mapBits;
    file[12] = static_cast<std::uint8_t>(width);
    file[13] = static_cast<std::uint8_t>(width >> 8);
    file[14] = static_cast<std::uint8_t>(height);
    file[15] = static_cast<std::uint8_t>(height >> 8);
    file[16] = bits;
    file[17] = descriptor;
    file.insert(file.end(), map.begin(), map.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

TEST(ImageDecodingTest, TgaKinds) {
    // Each a 2 x 2 image whose bottom row is red, green and top row blue, white (RGB as decoded).
    const std::vector<std::uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const struct {
        const char* Kind;
        std::vector<std::uint8_t> File;
        std::vector<std::uint8_t> Pixels;
    } cases[] = {
        {"true colour, from the bottom", Tga(2, 2, 2, 24, 0, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}),
         expected},
        {"true colour, from the top", Tga(2, 2, 2, 24, 0x20, {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0}),
         expected},
        {"from the right", Tga(2, 2, 2, 24, 0x10, {0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0}), expected},
        {"run-length, a run and raw pixels",
         Tga(10, 2, 2, 24, 0, {0x81, 0, 0, 255, 0x01, 255, 0, 0, 255, 255, 255}),
         {255, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255}},
        {"colour-mapped", Tga(1, 2, 2, 8, 0, {0, 1, 2, 3}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}), expected},
        {"16 bits", Tga(2, 2, 2, 16, 0, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}), expected},
        {"grey", Tga(3, 2, 1, 8, 0, {0, 255}), {0, 0, 0, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        const TImage image = Decode(c.File);
        EXPECT_EQ(image.Channels, 3u);
        EXPECT_EQ(image.Pixels, c.Pixels);
    }
    // 32 bits keep their alpha; an alpha that is 0 throughout was left unset, and is opaque.
    const TImage clear = Decode(Tga(2, 2, 1, 32, 8, {0, 0, 255, 0, 0, 255, 0, 255}));
    EXPECT_EQ(clear.Pixels, (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255, 0, 255}));
    EXPECT_TRUE(clear.Translucent);
    const TImage unset = Decode(Tga(2, 1, 1, 32, 0, {0, 0, 255, 0}));
    EXPECT_EQ(unset.Pixels, (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_FALSE(unset.Translucent);
}

// A PNG file whose header claims width x height (its checksum made right) over a few pixels' data.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = EncodePng(2, 2, 3, std::vector<std::uint8_t>(12, 7));
    // The header chunk's data follows the signature, its length and its type; its checksum, its type
    // and data.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

TEST(ImageDecodingTest, ClaimsTheBytesCannotHoldAndKindsNotRead) {
    std::vector<std::uint8_t> hugeJpeg = FileBytes(Models + "/OBJ/SpiderTex.jpg");
    for (std::size_t i = 2; i + 9 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && (hugeJpeg[i + 1] == 0xC0 || hugeJpeg[i + 1] == 0xC2)) {
            hugeJpeg[i + 5] = hugeJpeg[i + 7] = 0xEA;  // 60000 x 60000
            hugeJpeg[i + 6] = hugeJpeg[i + 8] = 0x60;
            break;
        }
    const std::size_t pngSize = PngClaiming(2, 2).size();
    const struct {
        const char* Kind;
        std::vector<std::uint8_t> Bytes;
        std::string Says;
    } cases[] = {
        {"a TGA of 60000 x 60000", Tga(2, 60000, 60000, 24, 0, {1, 2, 3}), "is too large: 60000 x 60000 pixels"},
        {"a TGA short of its pixels", Tga(2, 100, 100, 24, 0, std::vector<std::uint8_t>(300)),
         "is cut short: its 100 x 100 pixels cannot be in 318 bytes"},
        {"a run-length TGA that could not hold its pixels", Tga(10, 1000, 1000, 24, 0, {0xFF, 1, 2, 3}),
         "is cut short: its 1000 x 1000 pixels cannot be in 22 bytes"},
        {"a run-length TGA short of its runs", Tga(10, 10, 10, 24, 0, {0x7F, 1, 2, 3}), "is cut short"},
        {"a JPEG of 60000 x 60000", hugeJpeg, "is too large: 60000 x 60000 pixels"},
        {"a PNG of 8192 x 8192 in a few bytes", PngClaiming(8192, 8192),
         "is damaged: its 8192 x 8192 pixels cannot be in " + std::to_string(pngSize) + " bytes"},
        {"a PNG of 20000 x 2", PngClaiming(20000, 2), "is too large: 20000 x 2 pixels"},
        {"a BMP", {'B', 'M', 0, 0, 0, 0}, "is a BMP image, which kadrix-view does not read (only PNG, JPEG and TGA)"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "is not an image kadrix-view reads (PNG, JPEG or TGA)"},
        {"nothing", {}, "is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        EXPECT_EQ(Failure(c.Bytes), c.Says);
    }
    EXPECT_EQ(Decode(PngClaiming(2, 2)).Width, 2u);
}

TEST(ImageFilesTest, WhereAModelsImageIsLookedFor) {
    const struct {
        const char* Name;
        std::vector<std::string> Candidates;
    } cases[] = {
        // The name as it is; then its file name alone beside the model, and in a textures folder there.
        {"wood.png", {"/m/wood.png", "/m/textures/wood.png"}},
        {"./textures/wood.png", {"/m/textures/wood.png", "/m/wood.png"}},
        {".\\SpiderTex.jpg", {"/m/SpiderTex.jpg", "/m/textures/SpiderTex.jpg"}},
        {"D:\\projects\\models\\OBJ\\SpiderTex.jpg",
         {"/m/D:/projects/models/OBJ/SpiderTex.jpg", "/m/SpiderTex.jpg", "/m/textures/SpiderTex.jpg"}},
        // Escaped as FBX files of Windows have them.
        {"D:\\\\projects\\\\OBJ\\\\SpiderTex.jpg",
         {"/m/D://projects//OBJ//SpiderTex.jpg", "/m/SpiderTex.jpg", "/m/textures/SpiderTex.jpg"}},
        {"//../oak.jpg", {"/m/../oak.jpg", "/m/oak.jpg", "/m/textures/oak.jpg"}},
        {"/usr/share/wood.png", {"/usr/share/wood.png", "/m/wood.png", "/m/textures/wood.png"}},
        {"file:///srv/wood.png", {"/srv/wood.png", "/m/wood.png", "/m/textures/wood.png"}},
        // A name whose last part leads out of the folder, or is none: nothing looked for elsewhere.
        {"..", {"/m/.."}},
        {"textures\\..", {"/m/textures/.."}},
        {"C:\\images\\", {"/m/C:/images/"}},
        {"/", {"/"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ImageFileCandidates(c.Name, "/m"), c.Candidates);
    }
}

using Folder = kadrix::testing::ScratchDirectory;

TReadMesh TexturedMesh(const std::string& texture) {
    TReadMesh mesh;
    mesh.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.TexCoords = {0, 0, 1, 0, 0, 1};
    mesh.Indices = {0, 1, 2};
    mesh.Material.TexturePath = texture;
    return mesh;
}

TEST(ModelImagesTest, EachImageOnceAndTheOnesThatCannotBeShownSaidOnce) {
    const Folder folder;
    const std::vector<std::uint8_t> png = EncodePng(1, 1, 3, {10, 20, 30});
    std::ofstream(folder / "wood.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(folder / "cut.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 20);
    ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder / "folder.png").c_str(), 0700), 0);
    TReadScene scene;
    for (const char* name :
         {"wood.png", "WOOD.PNG", "./wood.png", "missing.png", "missing.png", "cut.png", "fifo.png", "folder.png"})
        scene.Meshes.push_back(TexturedMesh(name));
    scene.Meshes.push_back(TexturedMesh("wood.png"));
    scene.Meshes.back().TexCoords.clear();  // nothing to draw the image by
    TEmbeddedImage held;
    held.Name = "held.png";
    held.Bytes = png;
    scene.Images.push_back(held);
    scene.Meshes.push_back(TexturedMesh(""));
    scene.Meshes.back().Material.Texturing.Image = 0;
    scene.Meshes.push_back(TexturedMesh(""));
    scene.Meshes.back().Material.Texturing.Image = 0;

    const TModelImages images = LoadModelImages(scene, folder / "model.obj");
    const auto image = [&](std::size_t m) { return scene.Meshes[m].Material.Texturing.Image; };
    // wood.png, read once for its three spellings (one in other letters), and the held image.
    ASSERT_EQ(images.Images.size(), 2u);
    EXPECT_EQ(image(0), 0);
    EXPECT_EQ(image(1), 0);
    EXPECT_EQ(image(2), 0);
    EXPECT_EQ(images.Images[0].Pixels, (std::vector<std::uint8_t>{10, 20, 30}));
    for (std::size_t m = 3; m <= 8; ++m) EXPECT_EQ(image(m), -1) << m;
    EXPECT_GE(image(9), 0);
    EXPECT_EQ(image(9), image(10));
    EXPECT_EQ(images.Warnings,
              (std::vector<std::string>{"image missing.png does not exist; drawn without it",
                                        "image cut.png is a damaged PNG image: " +
                                            Failure(std::vector<std::uint8_t>(png.begin(), png.begin() + 20))
                                                .substr(std::string("is a damaged PNG image: ").size()) +
                                            "; drawn without it",
                                        "image fifo.png is not a regular file; drawn without it",
                                        "image folder.png is not a regular file; drawn without it"}));
    EXPECT_TRUE(scene.Images.empty());
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ModelImagesTest, AnImageNamedWhereItIsNotIsFoundByItsFileNameInTheModelsFolderAndSaid) {
    // The model in a folder of its own, in a folder that holds images of the same names too, which a
    // name leading out of the model's folder must not reach.
    const Folder outer;
    const std::string folder = outer / "model";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/Textures").c_str(), 0700), 0);
    const std::vector<std::uint8_t> beside = EncodePng(1, 1, 3, {10, 20, 30});
    const std::vector<std::uint8_t> inTextures = EncodePng(1, 1, 3, {40, 50, 60});
    const std::vector<std::uint8_t> outside = EncodePng(1, 1, 3, {200, 0, 0});
    WriteFile(folder + "/SpiderTex.jpg", beside);
    WriteFile(folder + "/Textures/Bark.PNG", inTextures);
    WriteFile(outer / "outside.png", outside);
    WriteFile(outer / "Bark.png", outside);
    std::ofstream(folder + "/Textures/cut.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(beside.data()), 20);
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Pixels;  // of the image drawn, or none
        std::string Says;                  // the line, or none
    } cases[] = {
        {"D:\\projects\\OBJ\\SpiderTex.jpg",
         {10, 20, 30},
         "image D:\\projects\\OBJ\\SpiderTex.jpg does not exist; drawn with SpiderTex.jpg from the model's folder"},
        {"C:\\\\a\\\\SPIDERTEX.JPG",
         {10, 20, 30},
         "image C:\\\\a\\\\SPIDERTEX.JPG does not exist; drawn with SpiderTex.jpg from the model's folder"},
        {"/nowhere/textures/bark.png",
         {40, 50, 60},
         "image /nowhere/textures/bark.png does not exist; drawn with Textures/Bark.PNG from the model's folder"},
        // Where the name is there, in whatever letters, it is the one; nothing said.
        {"SpiderTex.jpg", {10, 20, 30}, ""},
        {"spidertex.jpg", {10, 20, 30}, ""},
        {"../outside.png", {200, 0, 0}, ""},
        // A name whose last part leads out of the model's folder: not looked for there (beside the
        // model, ".." would be the folder above it).
        {"..\\outside.png\\..", {}, "image ..\\outside.png\\.. does not exist; drawn without it"},
        {"D:\\missing.png", {}, "image D:\\missing.png does not exist; drawn without it"},
        // Found, and refused as any image is: which file it was is said.
        {"D:\\cut.png",
         {},
         "image D:\\cut.png (Textures/cut.png in the model's folder) is a damaged PNG image: " +
             Failure(std::vector<std::uint8_t>(beside.begin(), beside.begin() + 20))
                 .substr(std::string("is a damaged PNG image: ").size()) +
             "; drawn without it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TReadScene scene;
        scene.Meshes.push_back(TexturedMesh(c.Name));
        const TModelImages images = LoadModelImages(scene, folder + "/spider.fbx");
        if (c.Pixels.empty()) {
            EXPECT_EQ(scene.Meshes[0].Material.Texturing.Image, -1);
        } else {
            ASSERT_EQ(images.Images.size(), 1u);
            EXPECT_EQ(scene.Meshes[0].Material.Texturing.Image, 0);
            EXPECT_EQ(images.Images[0].Pixels, c.Pixels);
        }
        EXPECT_EQ(images.Warnings, c.Says.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Says});
    }

    // The reader's lines come first.
    const std::string box =
        "image earth.jpg is projected onto a box, which kadrix-view does not draw; drawn without it";
    TReadScene scene;
    scene.Warnings = {box};
    scene.Meshes.push_back(TexturedMesh("D:\\missing.png"));
    const TModelImages images = LoadModelImages(scene, folder + "/spider.fbx");
    EXPECT_EQ(images.Warnings,
              (std::vector<std::string>{box, "image D:\\missing.png does not exist; drawn without it"}));
}

}  // namespace
