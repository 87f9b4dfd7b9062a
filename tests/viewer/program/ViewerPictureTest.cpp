// kadrix-view --output on real model files: the picture holds the model, centred, filling a sensible
// share of the frame without touching its edges, lit and shaded.
#include "GridPly.h"
#include "PngFile.h"
#include "StrayGridObj.h"
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>

namespace kadrix::testing {
namespace {

double Luminance(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// A flat grid of across x up squares facing +z, two triangles each, 2 units wide and 1 high, as a
// binary PLY file; its triangles go row by row from the bottom.
void WriteGrid(const std::string& path, int across, int up) {
    WriteGridPly(path, across, up, [&](int i, int j) {
        return std::array<float, 3>{-1 + 2.0f * i / across, -0.5f + 1.0f * j / up, 0};
    });
}

TEST(ViewerPictureTest, RealModelsAreFramedLitAndShaded) {
    const struct {
        const char* File;
        bool Shaded;  // whether the first view shows it in many levels of brightness
        double Lit;   // the brightness its brightest pixel reaches only where the light falls
    } cases[] = {
        {"PLY/Wuson.ply", true, 120},
        {"PLY/cube_binary.ply", true, 120},  // three faces, seen from above and in front
        {"OBJ/spider.obj", true, 80},        // in its images of dark bark and wood
        {"STL/Wuson.stl", true, 120},
        {"OFF/Wuson.off", true, 120},
        {"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", true, 120},
        // Of a darker grey, its top and front lit alike, neither of them turned to the eye.
        {"glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", false, 100},
    };
    const ScratchDirectory scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string png = scratch / "picture.png";
        const ViewerResult result = RunViewer({"--output", png, Models + "/" + c.File});
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        EXPECT_EQ(result.Stderr, "");
        const Image picture = ReadPng(png);
        ASSERT_EQ(picture.Width(), 870);
        ASSERT_EQ(picture.Height(), 500);
        EXPECT_EQ(picture.Pixel(0, 0), Background);
        EXPECT_EQ(picture.Pixel(869, 499), Background);

        const auto box = picture.BoundingBox(IsModel);
        ASSERT_TRUE(box.has_value()) << "no model in the picture";
        const double share = static_cast<double>(picture.CountPixels(IsModel)) / (870 * 500);
        EXPECT_GT(share, 0.03);
        EXPECT_LT(share, 0.9);
        // Centred, within the frame with a margin, and as large as a sphere about it that fills the
        // window's height lets it be.
        EXPECT_NEAR(box->x + box->width / 2.0, 435, 870 * 0.08);
        EXPECT_NEAR(box->y + box->height / 2.0, 250, 500 * 0.08);
        EXPECT_GT(box->x, 0);
        EXPECT_GT(box->y, 0);
        EXPECT_LT(box->x + box->width, 870);
        EXPECT_LT(box->y + box->height, 500);
        // What the model covers from the first view fills the window in its tighter direction up to
        // the margin: 95 % of it, less the antialiased edge's share of a pixel.
        EXPECT_NEAR(std::max(box->width / 870.0, box->height / 500.0), 0.95, 0.01);

        // Lit: brighter than the ambient light alone would make it; shaded: many levels of brightness.
        double sum = 0, sumOfSquares = 0, brightest = 0;
        int count = 0;
        for (int y = box->y; y < box->y + box->height; ++y)
            for (int x = box->x; x < box->x + box->width; ++x) {
                const Rgb pixel = picture.Pixel(x, y);
                if (!IsModel(pixel)) continue;
                const double l = Luminance(pixel);
                sum += l;
                sumOfSquares += l * l;
                brightest = std::max(brightest, l);
                ++count;
            }
        const double mean = sum / count;
        EXPECT_GT(brightest, c.Lit) << "lit by the light, not the ambient light alone";
        if (c.Shaded) {
            EXPECT_GT(std::sqrt(sumOfSquares / count - mean * mean), 8) << "not flat";
        }
    }
}

TEST(ViewerPictureTest, PointsAndLinesShowAndTheSizeIsTheAskedOne) {
    const ScratchDirectory scratch;
    for (const char* file :
         {"PLY/points.ply", "glTF2/glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_07.gltf",
          "glTF2/glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_08.gltf", "OBJ/testline.obj"}) {
        SCOPED_TRACE(file);
        const std::string png = scratch / "picture.png";
        const ViewerResult result = RunViewer({"--size=320x240", "-o", png, Models + "/" + file});
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        const Image picture = ReadPng(png);
        EXPECT_EQ(picture.Width(), 320);
        EXPECT_EQ(picture.Height(), 240);
        EXPECT_GE(picture.CountPixels(IsModel), 4);
    }
}

TEST(ViewerPictureTest, AMeshLargerThanADrawsBatchIsDrawnWhole) {
    // 160,000 triangles: two full batches and a part of one, the last at the top of the grid.
    const ScratchDirectory scratch;
    WriteGrid(scratch / "grid.ply", 400, 200);
    const std::string png = scratch / "picture.png";
    const ViewerResult result = RunViewer({"--size=400x300", "-o", png, scratch / "grid.ply"});
    ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    const Image picture = ReadPng(png);
    const auto box = picture.BoundingBox(IsModel);
    ASSERT_TRUE(box.has_value());
    // Twice as wide as high, and every pixel of it shows.
    EXPECT_GT(box->width, 200);
    EXPECT_NEAR(box->width, 2 * box->height, 4);
    int holes = 0;
    for (int y = box->y + 1; y < box->y + box->height - 1; ++y)
        for (int x = box->x + 1; x < box->x + box->width - 1; ++x) holes += !IsModel(picture.Pixel(x, y));
    EXPECT_EQ(holes, 0);
}

TEST(ViewerPictureTest, AClosedModelSeenFromInsideShowsItsInnerFaces) {
    // From outside, the faces a closed cube turns away are left out; from its centre every face is
    // turned away, and all are drawn.
    const ScratchDirectory scratch;
    const std::string png = scratch / "picture.png";
    const ViewerResult result = RunViewer({"--size=200x150", "--view=view r=0.05 phi=20 theta=30 pan=0,0 speed=0,0",
                                           "-o", png, Models + "/PLY/cube_binary.ply"});
    ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    const Image picture = ReadPng(png);
    EXPECT_EQ(picture.CountPixels(IsModel), 200 * 150);
}

TEST(ViewerPictureTest, APictureThatCannotBeWrittenIsSaidAndNothingIsLeft) {
    const ScratchDirectory scratch;
    const std::string missing = scratch / "no/such/dir/picture.png";
    const ViewerResult result = RunViewer({"-o", missing, Models + "/PLY/cube.ply"});
    EXPECT_EQ(result.Status, ExitStatus::Exited(1));
    EXPECT_EQ(result.Stderr, "kadrix-view: " + missing + ": No such file or directory\n");
    // An existing picture is replaced whole; the temporary file beside it is gone.
    const std::string png = scratch / "picture.png";
    ASSERT_EQ(RunViewer({"-o", png, Models + "/PLY/cube.ply"}).Status, ExitStatus::Exited(0));
    ASSERT_EQ(RunViewer({"-o", png, "-s", "100x50", Models + "/PLY/cube.ply"}).Status, ExitStatus::Exited(0));
    EXPECT_EQ(ReadPng(png).Width(), 100);
    const auto entries = std::filesystem::directory_iterator(scratch.Path());
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "no temporary file left beside it";
    struct stat status;
    ASSERT_EQ(stat(png.c_str(), &status), 0);
    EXPECT_NE(status.st_mode & S_IROTH, 0u) << "as readable as any new file";
}

TEST(ViewerPictureTest, APointAPileOfPointsAndAPlaneSeenFromTheFrontAllShow) {
    const ScratchDirectory scratch;
    const std::string header = "ply\nformat ascii 1.0\nelement vertex ";
    const std::string xyz = "\nproperty float x\nproperty float y\nproperty float z\n";
    const struct {
        const char* Name;
        std::string Contents;
        double Share;  // at least this share of the picture shows the model
    } cases[] = {
        {"point.ply", header + "1" + xyz + "end_header\n5 5 5\n", 0},
        {"pile.ply", header + "3" + xyz + "end_header\n1 2 3\n1 2 3\n1 2 3\n", 0},
        // A floor in the xz plane: seen straight on along -z it would be an edge; it is seen from above.
        {"floor.ply",
         header + "4" + xyz +
             "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
             "-1 0 -1\n1 0 -1\n1 0 1\n-1 0 1\n3 0 2 1\n3 0 3 2\n",
         0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(scratch / c.Name) << c.Contents;
        const std::string png = scratch / "picture.png";
        const ViewerResult result = RunViewer({"-o", png, scratch / c.Name});
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        const Image picture = ReadPng(png);
        EXPECT_GE(picture.CountPixels(IsModel), 4);
        EXPECT_GE(picture.CountPixels(IsModel), c.Share * 870 * 500);
    }
}

TEST(ViewerPictureTest, TheUpAxisTurnsAModelMadeWithZUpUpright) {
    const ScratchDirectory scratch;
    const auto boxOf = [&](const std::vector<std::string>& options) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"-o", scratch / "picture.png", Models + "/BLEND/HUMAN.blend"});
        const ViewerResult result = RunViewer(arguments);
        EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        return ReadPng(scratch / "picture.png").BoundingBox(IsModel).value_or(Rect{});
    };
    const Rect upright = boxOf({"--up=+Z"});
    EXPECT_GT(upright.height, 2 * upright.width) << "a person standing";
    EXPECT_EQ(boxOf({}), upright) << "Blender's files have +z up, and the viewer knows it";
    const Rect lying = boxOf({"--up=+X"});
    EXPECT_GT(lying.width, 2 * lying.height) << "the same person on their side";
}

TEST(ViewerPictureTest, EdgesAreSmoothedAndTheBackgroundCanBeTransparent) {
    const ScratchDirectory scratch;
    const std::string smooth = scratch / "smooth.png", sharp = scratch / "sharp.png", clear = scratch / "clear.png";
    const std::string model = Models + "/PLY/cube_binary.ply";
    ASSERT_EQ(RunViewer({"-o", smooth, model}).Status, ExitStatus::Exited(0));
    ASSERT_EQ(RunViewer({"--no-antialiasing", "-o", sharp, model}).Status, ExitStatus::Exited(0));
    // The same picture but at the silhouette, where the smoothed one has shades between the two.
    const Image a = ReadPng(smooth), b = ReadPng(sharp);
    const int differences = a.CountDifferences(b, 8);
    EXPECT_GT(differences, 100);
    EXPECT_LT(differences, 0.02 * 870 * 500);
    EXPECT_FALSE(PngHasAlpha(smooth));

    ASSERT_EQ(RunViewer({"--no-background", "--bg-color=#ff0000", "-o", clear, model}).Status, ExitStatus::Exited(0));
    ASSERT_TRUE(PngHasAlpha(clear));
    const std::vector<std::uint8_t> alpha = ReadPngAlpha(clear);
    const Image colours = ReadPng(clear);
    int opaque = 0, partly = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 870; ++x) {
            const std::uint8_t a = alpha[static_cast<std::size_t>(y) * 870 + x];
            opaque += a == 255;
            partly += a > 0 && a < 255;
            // No trace of the background's colour, not even at the edges.
            if (a > 0) {
                EXPECT_LT(colours.Pixel(x, y).r, colours.Pixel(x, y).g + 60) << x << "," << y;
            }
        }
    EXPECT_EQ(alpha[0], 0) << "the corner shows the background";
    EXPECT_NEAR(opaque, b.CountPixels(IsModel), 0.02 * opaque) << "the model is opaque";
    EXPECT_GT(partly, 100) << "its edges are partly covered";
}

TEST(ViewerPictureTest, FilesWithoutMaterialsLookAlikeWhateverTheirFormat) {
    // The same cube as PLY (the viewer's own reader) and as OFF (assimp's, which makes up a grey of
    // its own): the viewer's one neutral material for both.
    const ScratchDirectory scratch;
    std::vector<double> means;
    for (const char* file : {"PLY/cube.ply", "OFF/Cube.off"}) {
        const std::string png = scratch / "picture.png";
        ASSERT_EQ(
            RunViewer({"--view=view r=3.2 phi=30 theta=25 pan=0,0 speed=0,0", "-o", png, Models + "/" + file}).Status,
            ExitStatus::Exited(0));
        const Image picture = ReadPng(png);
        double sum = 0;
        int count = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                if (IsModel(picture.Pixel(x, y))) {
                    sum += Luminance(picture.Pixel(x, y));
                    ++count;
                }
        means.push_back(sum / std::max(count, 1));
    }
    EXPECT_NEAR(means[0], means[1], 2);
}

TEST(ViewerPictureTest, AStrayVertexFarOutDoesNotShrinkTheModelToADot) {
    const ScratchDirectory scratch;
    WriteGridWithAStrayVertex(scratch / "stray.obj", "0.5 0.5 1000000");
    const std::string png = scratch / "picture.png";
    ASSERT_EQ(RunViewer({"-o", png, scratch / "stray.obj"}).Status, ExitStatus::Exited(0));
    EXPECT_GT(ReadPng(png).CountPixels(IsModel), 870 * 500 / 10);
}

TEST(ViewerPictureTest, TheDisplayTogglesDrawWhatTheySay) {
    const ScratchDirectory scratch;
    // From far enough for the grid about the model to show beyond it (the framed view fills the
    // window with the model itself), and level with it.
    const std::string view = "--view=view r=5.6 phi=0 theta=0 pan=0,0 speed=0,0";
    const auto picture = [&](std::vector<std::string> options) {
        options.insert(options.end(),
                       {view, "--no-antialiasing", "-o", scratch / "picture.png", Models + "/PLY/Wuson.ply"});
        const ViewerResult result = RunViewer(options);
        EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        return ReadPng(scratch / "picture.png");
    };
    const auto dark = [](Rgb c) { return IsModel(c) && Luminance(c) < 35; };
    const auto pure = [](int channel) {
        return [channel](Rgb c) {
            const int v[3] = {c.r, c.g, c.b};
            return v[channel] > 200 && v[(channel + 1) % 3] < 90 && v[(channel + 2) % 3] < 90;
        };
    };
    const Image shaded = picture({});
    const int surface = shaded.CountPixels(IsModel);
    const Image wireframe = picture({"--wireframe"}), points = picture({"--points", "--point-size=1"});
    EXPECT_LT(wireframe.CountPixels(IsModel), surface * 0.8);
    EXPECT_GT(wireframe.CountPixels(IsModel), surface * 0.1);
    EXPECT_LT(points.CountPixels(IsModel), wireframe.CountPixels(IsModel));
    EXPECT_GT(picture({"--points", "--point-size=5"}).CountPixels(IsModel), points.CountPixels(IsModel) * 3);
    // Edges: dark lines over the surface, which stays as large.
    const Image edges = picture({"--edges"});
    EXPECT_GT(edges.CountPixels(dark), shaded.CountPixels(dark) + surface / 10);
    EXPECT_NEAR(edges.CountPixels(IsModel), surface, surface * 0.1);  // the outline a line wider
    // A grid: lines under the model, where there was background.
    const Rect model = shaded.BoundingBox(IsModel).value();
    const Image grid = picture({"--grid"});
    EXPECT_GT(grid.BoundingBox(IsModel)->width, model.width * 2);
    // The axes: red, green and blue lines.
    const Image axes = picture({"--axes"});
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(shaded.CountPixels(pure(channel)), 0);
        EXPECT_GT(axes.CountPixels(pure(channel)), 10) << "axis " << channel;
    }
}

// A square pyramid of base 2 and height 2, its apex towards +z, as a text PLY file.
void WritePyramid(const std::string& path) {
    std::ofstream out(path);
    out << "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\nproperty float z\n"
           "element face 6\nproperty list uchar int vertex_indices\nend_header\n"
           "-1 -1 0\n1 -1 0\n1 1 0\n-1 1 0\n0 0 2\n"
           "3 0 1 4\n3 1 2 4\n3 2 3 4\n3 3 0 4\n3 0 3 2\n3 0 2 1\n";
}

TEST(ViewerPictureTest, ASolidIsFirstSeenFromAboveAndInFrontFillingTheWindow) {
    // Its top, front and right side: three faces of different brightness, where they are from above
    // and in front, whichever axis is the model's up (the file's, or --up's).
    const ScratchDirectory scratch;
    WritePyramid(scratch / "pyramid.ply");
    const struct {
        std::string File;
        std::vector<std::string> Options;
        bool FlatFaces;  // its faces of one brightness each (the Blender cube's normals are smoothed)
    } cubes[] = {
        {Models + "/PLY/cube.ply", {}, true},
        {Models + "/PLY/cube.ply", {"--up=+Z"}, true},
        {Models + "/BLEND/BlenderDefault_276.blend", {}, false},  // +z up, as Blender has it
    };
    for (const auto& c : cubes) {
        SCOPED_TRACE(c.File + (c.Options.empty() ? "" : " " + c.Options[0]));
        std::vector<std::string> arguments = c.Options;
        arguments.insert(arguments.end(), {"-o", scratch / "picture.png", c.File});
        const ViewerResult result = RunViewer(arguments);
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        const Image picture = ReadPng(scratch / "picture.png");
        const auto box = picture.BoundingBox(IsModel);
        ASSERT_TRUE(box.has_value());
        // Fills the height, the tighter direction of 870x500, up to the margin (less the smoothed
        // cube's darkest edge, which is near the background); centred.
        EXPECT_NEAR(box->height / 500.0, 0.95, c.FlatFaces ? 0.01 : 0.02);
        EXPECT_NEAR(box->x + box->width / 2.0, 435, 3);
        EXPECT_NEAR(box->y + box->height / 2.0, 250, 6);
        // Not a square: a hexagon, its corners of the background.
        EXPECT_GT(box->width, box->height / 2);
        EXPECT_FALSE(IsModel(picture.Pixel(box->x + 2, box->y + 2)));
        EXPECT_FALSE(IsModel(picture.Pixel(box->x + box->width - 3, box->y + box->height - 3)));
        if (!c.FlatFaces) continue;
        // The middle of each face, as a three-quarter view from above shows them.
        const auto at = [&](double x, double y) {
            return Luminance(
                picture.Pixel(box->x + static_cast<int>(x * box->width), box->y + static_cast<int>(y * box->height)));
        };
        const double top = at(0.5, 0.15), front = at(0.3, 0.6), right = at(0.8, 0.6);
        EXPECT_GT(std::abs(top - front), 10) << top << " " << front;
        EXPECT_GT(std::abs(front - right), 10) << front << " " << right;
        EXPECT_GT(std::abs(top - right), 10) << top << " " << right;
    }

    // The pyramid upright by --up=+Z: its apex at the top, in the middle, and two faces of different
    // brightness below it, not one flat triangle.
    const ViewerResult result = RunViewer({"--up=+Z", "-o", scratch / "picture.png", scratch / "pyramid.ply"});
    ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    const Image picture = ReadPng(scratch / "picture.png");
    const auto box = picture.BoundingBox(IsModel);
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(std::max(box->width / 870.0, box->height / 500.0), 0.95, 0.01);
    int apex = -1;
    for (int x = box->x; x < box->x + box->width && apex < 0; ++x)
        if (IsModel(picture.Pixel(x, box->y))) apex = x;
    EXPECT_NEAR(apex, box->x + box->width / 2.0, box->width * 0.1) << "the apex above the base's middle";
    const double left = Luminance(picture.Pixel(box->x + box->width * 3 / 8, box->y + box->height * 3 / 4));
    const double right = Luminance(picture.Pixel(box->x + box->width * 5 / 8, box->y + box->height * 3 / 4));
    EXPECT_GT(std::abs(left - right), 10) << left << " " << right;
}

// A sparse cloud's points are drawn by how densely they cover the picture, not as specks of 3
// pixels; a size asked for is the size.
TEST(ViewerPictureTest, SparsePointsAreDrawnLargeUnlessASizeIsAsked) {
    const ScratchDirectory scratch;
    const struct {
        const char* File;
        int Points;
    } cases[] = {{"PLY/points.ply", 4}, {"OBJ/point_cloud.obj", 3}, {"OBJ/testpoints.obj", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const auto picture = [&](std::vector<std::string> options) {
            options.insert(options.end(), {"--output", scratch / "points.png", Models + "/" + c.File});
            const ViewerResult result = RunViewer(options);
            EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
            return ReadPng(scratch / "points.png");
        };
        // 12 pixels wide each, the largest: of a few points over the picture.
        EXPECT_GE(picture({}).CountPixels(IsModel), c.Points * 10 * 10);
        EXPECT_LE(picture({"--point-size=3"}).CountPixels(IsModel), c.Points * 4 * 4);
    }
}

// Both sides of an open surface are lit alike: a triangle wound either way looks the same from
// where it is seen, as in every viewer, not dark from its back.
TEST(ViewerPictureTest, AnOpenSurfaceSeenFromItsBackIsLitAsFromItsFront) {
    const ScratchDirectory scratch;
    std::ofstream(scratch / "front.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0.3\nf 1 2 3\nf 2 4 3\n";
    std::ofstream(scratch / "back.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0.3\nf 1 3 2\nf 2 3 4\n";
    for (const char* name : {"front", "back"}) {
        const ViewerResult result = RunViewer({"--size=320x240", "--output", scratch / (std::string(name) + ".png"),
                                               scratch / (std::string(name) + ".obj")});
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    }
    const Image front = ReadPng(scratch / "front.png"), back = ReadPng(scratch / "back.png");
    EXPECT_GT(front.CountPixels(IsModel), 320 * 240 / 10);
    EXPECT_LE(front.CountDifferences(back, 2), 320 * 240 / 1000);
}

// AMF files as assimp reads them, mended: a part without colours in the neutral grey (assimp gives
// it colours of black of no opacity, once drawn black), and the instances of a constellation where
// the file places them, each turned as it says (assimp put them 90 units apart, specks in the picture).
TEST(ViewerPictureTest, AmfFilesShowTheirPartsInTheirColoursWhereTheFilePlacesThem) {
    const struct {
        const char* File;
        bool Instances;  // two or more of one object, to either side of the picture's middle
    } cases[] = {
        {"AMF/test1.amf", false},
        {"AMF/test8.amf", true},  // two, 10 units apart, turned 45 degrees either way
        {"AMF/test9.amf", true},  // two of six, 40 units apart
    };
    const ScratchDirectory scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string png = scratch / "picture.png";
        const ViewerResult result = RunViewer({"--output", png, Models + "/" + c.File});
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        const Image picture = ReadPng(png);
        const int model = picture.CountPixels(IsModel);
        EXPECT_GT(model, 870 * 500 / 50) << "not a speck";
        const int bright = picture.CountPixels([](Rgb p) { return IsModel(p) && Luminance(p) > 60; });
        if (!c.Instances) {
            EXPECT_GT(bright, model * 0.9) << "grey, not black";
            EXPECT_EQ(result.Stderr, "");
        } else {
            int left = 0, right = 0;
            for (int y = 0; y < 500; ++y)
                for (int x = 0; x < 870; ++x)
                    if (IsModel(picture.Pixel(x, y))) ++(x < 435 ? left : right);
            EXPECT_GT(left, model / 10);
            EXPECT_GT(right, model / 10);
            const auto box = picture.BoundingBox(IsModel);
            ASSERT_TRUE(box.has_value());
            EXPECT_GT(box->width, 870 / 2) << "spread over the picture";
            // What assimp leaves out is said.
            EXPECT_EQ(result.Stderr, "kadrix-view: " + Models + "/" + c.File +
                                         ": of object 1's 2 volumes assimp reads the first alone: 4 of its 8 "
                                         "triangles are left out\n");
        }
    }
}

}  // namespace
}  // namespace kadrix::testing
