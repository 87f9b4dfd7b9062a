// Reading real model files of every format into the model the viewer draws: their primitives and
// colours, framing, coordinates that are not finite, nodes' transforms and animations, UTF-16 text,
// and the model in memory beside the one the reader's process hands over.
#include "AnimatedGltf.h"
#include "AnimationPose.h"
#include "LoadError.h"
#include "ModelCopy.h"
#include "ModelLoader.h"
#include "ScratchDirectory.h"
#include "Skinning.h"
#include "SwappingName.h"
#include "StrayGridObj.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string Models = KADRIX_TEST_MODELS;
using kadrix::testing::ScratchFile;

TEST(ModelLoaderTest, AModelInMemoryIsTheOneTheReaderHandsOver) {
    const ScratchFile strip("strip.gltf", animated_gltf::SkinnedStrip());
    // Its second triangle has no area: counted, as the file has it, but left out of the parts.
    const ScratchFile flat("flat.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nf 1 2 3\nf 1 2 4\n");
    const std::string files[] = {Models + "/OBJ/testmixed.obj", Models + "/STL/Spider_binary.stl",
                                 Models + "/glTF2/BoxTextured-glTF/BoxTextured.gltf", strip.Path(), flat.Path()};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const TModelCopy inMemory = CopyOf(LoadModel(file));
        const int fd = memfd_create("loader-test", 0);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(StreamModel(file, fd, {}, false));
        const TModelCopy handed = ReadModel(fd);
        close(fd);
        EXPECT_EQ(handed.Vertices, inMemory.Vertices);
        EXPECT_EQ(handed.Triangles, inMemory.Triangles);
        EXPECT_EQ(handed.FlatTriangles, inMemory.FlatTriangles);
        std::size_t drawn = 0;
        for (const TModelPart& part : handed.Parts)
            if (part.LightFor < 0 && part.Primitive == TPrimitive::Triangles) drawn += part.Indices.size() / 3;
        EXPECT_EQ(drawn + handed.FlatTriangles, handed.Triangles);
        if (file == flat.Path()) {
            EXPECT_EQ(handed.FlatTriangles, 1u);
        }
        EXPECT_EQ(handed.Lines, inMemory.Lines);
        EXPECT_EQ(handed.Points, inMemory.Points);
        EXPECT_EQ(handed.Centre, inMemory.Centre);
        EXPECT_EQ(handed.WholeHigh, inMemory.WholeHigh);
        EXPECT_EQ(handed.Warnings, inMemory.Warnings);
        EXPECT_EQ(ClipsOf(handed), ClipsOf(inMemory));
        ASSERT_EQ(handed.Parts.size(), inMemory.Parts.size());
        for (std::size_t p = 0; p < handed.Parts.size(); ++p) {
            const TModelPart &a = handed.Parts[p], &b = inMemory.Parts[p];
            EXPECT_EQ(a.Primitive, b.Primitive);
            EXPECT_EQ(a.Surface, b.Surface);
            EXPECT_EQ(a.Positions, b.Positions);
            EXPECT_EQ(a.Normals, b.Normals);
            EXPECT_EQ(a.TexCoords, b.TexCoords);
            EXPECT_EQ(a.Indices, b.Indices);
            EXPECT_EQ(a.Material.Texturing.Image, b.Material.Texturing.Image);
            EXPECT_EQ(a.Motion.Weights, b.Motion.Weights);
        }
        ASSERT_EQ(handed.Images.size(), inMemory.Images.size());
        for (std::size_t i = 0; i < handed.Images.size(); ++i)
            EXPECT_EQ(handed.Images[i].Pixels, inMemory.Images[i].Pixels);
    }
}

TEST(ModelLoaderTest, AModelInMemoryGivesEachPartAndImageBack) {
    TModel model = LoadModel(Models + "/glTF2/BoxTextured-glTF/BoxTextured.gltf");
    ASSERT_TRUE(model.Storage);
    TModelStorage& storage = *model.Storage;
    ASSERT_EQ(storage.Parts().size(), 1u);
    ASSERT_EQ(storage.Images().size(), 1u);
    EXPECT_NE(storage.Parts()[0].Positions, nullptr);
    EXPECT_NE(storage.Images()[0].Pixels, nullptr);
    storage.Release(0);
    storage.ReleaseImage(0);
    EXPECT_EQ(storage.Parts()[0].Positions, nullptr);
    EXPECT_EQ(storage.Parts()[0].Vertices, 0u);
    EXPECT_EQ(storage.Images()[0].Pixels, nullptr);
    EXPECT_EQ(CopyOf(model).Parts[0].Positions.size(), 0u);
}

TEST(ModelLoaderTest, TextFilesInUtf16ReadAsTheirUtf8Twins) {
    const struct {
        const char* Utf16;
        const char* Utf8;
    } twins[] = {{"OBJ/box_UTF16BE.obj", "OBJ/box.obj"},
                 {"ASE/ThreeCubesGreen_UTF16LE.ASE", "ASE/ThreeCubesGreen.ASE"},
                 {"ASE/ThreeCubesGreen_UTF16BE.ASE", "ASE/ThreeCubesGreen.ASE"},
                 {"Collada/cube_UTF16LE.dae", "Collada/cube_UTF8BOM.dae"}};
    for (const auto& t : twins) {
        SCOPED_TRACE(t.Utf16);
        const TModel wide = LoadModel(Models + "/" + t.Utf16), narrow = LoadModel(Models + "/" + t.Utf8);
        EXPECT_EQ(wide.Vertices, narrow.Vertices);
        EXPECT_EQ(wide.Triangles, narrow.Triangles);
        EXPECT_GT(wide.Triangles, 0u);
    }
}

TEST(ModelLoaderTest, AStrayVertexFarOutLeavesTheBulkFramedAndTheFileSaysWhatIsUp) {
    const kadrix::testing::ScratchDirectory scratch;
    kadrix::testing::WriteGridWithAStrayVertex(scratch / "stray.obj", "1000000 0 0");
    const TModel stray = LoadModel(scratch / "stray.obj");
    // The bulk is the grid: its box reaches the unit sphere; the whole box the stray vertex.
    EXPECT_NEAR(stray.BoxHigh[0] - stray.BoxLow[0], std::sqrt(2.0f), 0.05);
    EXPECT_GT(stray.WholeHigh[0], 1000.0f);
    EXPECT_NEAR(stray.Radius, std::sqrt(0.5), 0.05);

    EXPECT_EQ(LoadModel(Models + "/BLEND/HUMAN.blend").UpAxis, 2) << "Blender's +z";
    EXPECT_EQ(LoadModel(Models + "/glTF2/BoxTextured-glTF/BoxTextured.gltf").UpAxis, -1);
    const TModel cube = LoadModel(Models + "/PLY/cube.ply");  // no stray vertex: the bulk is the whole
    EXPECT_EQ(cube.BoxLow, cube.WholeLow);
    EXPECT_EQ(cube.BoxHigh, cube.WholeHigh);
}

TEST(ModelLoaderTest, RealFilesOfEachFormatWithTheirPrimitives) {
    const struct {
        const char* File;
        std::size_t Vertices, Triangles, Lines, Points;
        std::size_t ClosedParts;  // whose triangles close a surface, with their fronts outside
    } cases[] = {
        {"PLY/Wuson.ply", 11184, 3732, 0, 0, 0},         // ASCII PLY with normals: the vertices as they are
        {"PLY/cube_binary.ply", 24, 12, 0, 0, 1},        // binary PLY, quads triangulated, split at the edges
        {"PLY/points.ply", 4, 0, 0, 4, 0},               // a point cloud: vertices without faces
        {"OBJ/WusonOBJ.obj", 2117, 3732, 0, 0, 0},       // OBJ without normals: smooth ones made
        {"OBJ/testmixed.obj", 40, 12, 18, 24, 1},        // triangles, lines and points in one file
        {"STL/Spider_ascii.stl", 1423, 1368, 0, 0, 0},   // ASCII STL, welded, split at creases
        {"STL/Spider_binary.stl", 1423, 1368, 0, 0, 0},  // binary STL
        {"OFF/Wuson.off", 3691, 3732, 0, 0, 0},
        {"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 84657, 121496, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const TModelCopy model = CopyOf(LoadModel(Models + "/" + c.File));
        EXPECT_EQ(model.Vertices, c.Vertices);
        EXPECT_EQ(model.Triangles, c.Triangles);
        EXPECT_EQ(model.Lines, c.Lines);
        EXPECT_EQ(model.Points, c.Points);
        EXPECT_EQ(model.SkippedVertices, 0u);
        EXPECT_EQ(std::count_if(model.Parts.begin(), model.Parts.end(),
                                [](const TModelPart& part) { return part.Surface == TSurface::ClosedOutward; }),
                  static_cast<std::ptrdiff_t>(c.ClosedParts));
        // Everything inside the unit sphere, something on it.
        float farthest = 0;
        for (const TModelPart& part : model.Parts) {
            for (std::size_t v = 0; v < part.VertexCount(); ++v) {
                const float* p = &part.Positions[3 * v];
                farthest = std::max(farthest, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
            }
            if (part.Primitive == TPrimitive::Triangles) {
                ASSERT_EQ(part.Normals.size(), part.Positions.size());
                EXPECT_NEAR(std::hypot(part.Normals[0], part.Normals[1], part.Normals[2]), 1, 1e-5);
            }
        }
        EXPECT_NEAR(farthest, 1, 1e-5);
    }
}

TEST(ModelLoaderTest, ColoursFromVerticesAndMaterials) {
    const TModelCopy vertexColoured = CopyOf(LoadModel(Models + "/OBJ/cube_with_vertexcolors.obj"));
    ASSERT_EQ(vertexColoured.Parts.size(), 1u);
    EXPECT_FALSE(vertexColoured.Parts[0].Colours.empty());
    // The spider's MTL file gives its parts their own diffuse colours.
    const TModelCopy spider = CopyOf(LoadModel(Models + "/OBJ/spider.obj"));
    std::set<std::array<float, 4>> colours;
    for (const TModelPart& part : spider.Parts) colours.insert(part.Material.Colour);
    EXPECT_GT(colours.size(), 1u);
}

TEST(ModelLoaderTest, CoordinatesThatAreNotFiniteAreLeftOutWithWhatUsesThem) {
    const ScratchFile file("inf.obj", "v 0 0 0\nv 1 0 0\nv 1e999 1 0\nv 0 nan 1\nv 0 0 1\nf 1 2 3\nf 1 2 5\nf 1 4 5\n");
    const TModelCopy model = CopyOf(LoadModel(file.Path()));
    EXPECT_EQ(model.SkippedVertices, 2u);
    EXPECT_EQ(model.Triangles, 1u);
    EXPECT_EQ(model.Vertices, 3u);
    EXPECT_TRUE(std::isfinite(model.Radius));
    // Only such vertices: nothing to show.
    const ScratchFile none("none.obj", "v 1e999 0 0\nv 0 1e999 0\nv 0 0 1e999\nf 1 2 3\n");
    EXPECT_THROW(LoadModel(none.Path()), TLoadError);
}

TEST(ModelLoaderTest, ScalesFarApartStillFrameTheSameShape) {
    // The same triangle a thousandth of a unit across beside the origin, and a million units across
    // five million units away from it.
    const struct { double Size, Offset; } cases[] = {{0.001, 0.002}, {1e6, 5e6}};
    for (const auto& c : cases) {
        const auto number = [](double value) { return std::to_string(value); };
        const std::string obj = "v " + number(c.Offset) + " 0 0\nv " + number(c.Offset + c.Size) + " 0 0\nv " +
                                number(c.Offset) + " " + number(c.Size) + " 0\nf 1 2 3\n";
        const ScratchFile file("t.obj", obj);
        const TModelCopy model = CopyOf(LoadModel(file.Path()));
        SCOPED_TRACE(c.Size);
        EXPECT_NEAR(model.Radius / c.Size, std::sqrt(0.5), 1e-3);
        EXPECT_NEAR(model.BoxHigh[0] - model.BoxLow[0], std::sqrt(2.0), 2e-3);
        EXPECT_NEAR(model.Centre[0], c.Offset + c.Size / 2, c.Size * 1e-3);
    }
}

TEST(ModelLoaderTest, EachNodePutsItsMeshWhereItsTransformSays) {
    // One triangle facing +z, put twice: moved left, and moved right and turned a quarter about x.
    const std::vector<float> buffer = {0, 0, 0, 1, 0, 0, 0, 1, 0,   // positions
                                       0, 0, 1, 0, 0, 1, 0, 0, 1};  // normals
    const std::string gltf = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
        "nodes": [{"mesh": 0, "translation": [-3, 0, 0]},
                  {"mesh": 0, "translation": [3, 0, 0], "rotation": [0.70710678, 0, 0, 0.70710678]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}}]}],
        "buffers": [{"byteLength": 72, "uri": "data:application/octet-stream;base64,)" +
                             animated_gltf::Base64(buffer) + R"("}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                      {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"}]})";
    const ScratchFile file("two.gltf", gltf);
    const TModelCopy model = CopyOf(LoadModel(file.Path()));
    ASSERT_EQ(model.Parts.size(), 2u);
    EXPECT_EQ(model.Triangles, 2u);
    // Together from x = -3 to 4, y = 0 to 1 and z = 0 to 1 (the turned one stands up).
    EXPECT_NEAR(model.Centre[0], 0.5, 1e-6);
    EXPECT_NEAR(model.Centre[1], 0.5, 1e-6);
    EXPECT_NEAR(model.Centre[2], 0.5, 1e-6);
    for (const TModelPart& part : model.Parts) {
        const bool turned = part.Positions[0] * model.Radius + model.Centre[0] > 0;
        SCOPED_TRACE(turned ? "turned" : "moved");
        const float expected[2][3] = {{0, 0, 1}, {0, -1, 0}};
        for (std::size_t v = 0; v < 3; ++v)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(part.Normals[3 * v + i], expected[turned][i], 1e-6);
        // The turned triangle's corner (0, 1, 0) goes to (3, 0, 1).
        const float* corner = &part.Positions[6];
        const double x = corner[0] * model.Radius + model.Centre[0], z = corner[2] * model.Radius + model.Centre[2];
        EXPECT_NEAR(x, turned ? 3 : -3, 1e-5);
        EXPECT_NEAR(z, turned ? 1 : 0, 1e-5);
    }
}

TEST(ModelLoaderTest, AClipMovesANodeAndBendsASkinFramedForAllItsPoses) {
    // Where a vertex of a part is in the file's coordinates at time (seconds) of clip.
    const auto posed = [](const TModelCopy& model, std::size_t part, std::size_t clip, double time, std::size_t v) {
        std::vector<TAffine> globals, joints;
        PoseNodes(*model.Animation, &model.Animation->Clips.at(clip), time, globals);
        const TModelPart& p = model.Parts.at(part);
        PoseJoints(p.Motion, globals, joints);
        std::vector<float> positions(p.Positions.size());
        PoseVertices(p.Motion, joints, p.VertexCount(), p.Positions.data(), nullptr, positions.data(), nullptr);
        std::array<double, 3> file;
        for (int i = 0; i < 3; ++i) file[i] = positions[3 * v + i] * model.Radius + model.Centre[i];
        return file;
    };
    const auto expectNear = [](const std::array<double, 3>& actual, const std::array<double, 3>& expected) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << "coordinate " << i;
    };

    const ScratchFile box("box.gltf", animated_gltf::MovingBox());
    const TModelCopy moving = CopyOf(LoadModel(box.Path()));
    ASSERT_TRUE(moving.Animation);
    ASSERT_EQ(moving.Animation->Clips.size(), 1u);
    EXPECT_EQ(moving.Animation->Clips[0].Name, "Slide");
    EXPECT_DOUBLE_EQ(moving.Animation->Clips[0].Duration, 2);
    ASSERT_EQ(moving.Parts.size(), 1u);
    EXPECT_TRUE(moving.Parts[0].Motion.Moves());
    EXPECT_FALSE(moving.Parts[0].Motion.Skinned());
    // Framed from x = -0.5 (at rest, at 0 s) to 4.5 (at 2 s): the sphere of every pose.
    EXPECT_NEAR(moving.Centre[0], 2, 1e-5);
    EXPECT_NEAR(moving.Radius, std::sqrt(2.5 * 2.5 + 0.5), 1e-4);
    // Corner (-0.5, -0.5, -0.5), 3 along x and turned a quarter about z at 1.5 s.
    const TModelPart& part = moving.Parts[0];
    std::size_t corner = 0;
    for (std::size_t v = 0; v < part.VertexCount(); ++v)
        if (part.Positions[3 * v] * moving.Radius + moving.Centre[0] < -0.49 &&
            part.Positions[3 * v + 1] * moving.Radius + moving.Centre[1] < -0.49 &&
            part.Positions[3 * v + 2] * moving.Radius + moving.Centre[2] < -0.49)
            corner = v;
    expectNear(posed(moving, 0, 0, 0, corner), {-0.5, -0.5, -0.5});
    expectNear(posed(moving, 0, 0, 1.5, corner), {3.5, -0.5, -0.5});

    const ScratchFile strip("strip.gltf", animated_gltf::SkinnedStrip());
    const TModelCopy bent = CopyOf(LoadModel(strip.Path()));
    ASSERT_TRUE(bent.Animation);
    ASSERT_EQ(bent.Animation->Clips.size(), 2u);
    EXPECT_EQ(bent.Animation->Clips[1].Name, "Still");
    ASSERT_EQ(bent.Parts.size(), 1u);
    const TPartMotion& skin = bent.Parts[0].Motion;
    ASSERT_TRUE(skin.Skinned());
    EXPECT_EQ(skin.Joints.size(), 2u);  // every vertex has a joint: none follows the mesh's node
    ASSERT_EQ(skin.Weights.size(), 4 * bent.Parts[0].VertexCount());
    for (std::size_t v = 0; v < bent.Parts[0].VertexCount(); ++v)
        EXPECT_FLOAT_EQ(
            skin.Weights[4 * v] + skin.Weights[4 * v + 1] + skin.Weights[4 * v + 2] + skin.Weights[4 * v + 3], 1);
    // Its vertices as the file has them: the end of the strip stands up at 1 s and after; its start
    // stays; nothing moves in the second clip.
    const TModelPart& s = bent.Parts[0];
    const auto vertexAt = [&](double x, double y) {
        for (std::size_t v = 0; v < s.VertexCount(); ++v)
            if (std::abs(s.Positions[3 * v] * bent.Radius + bent.Centre[0] - x) < 1e-4 &&
                std::abs(s.Positions[3 * v + 1] * bent.Radius + bent.Centre[1] - y) < 1e-4)
                return v;
        ADD_FAILURE() << "no vertex at " << x << ", " << y;
        return std::size_t{0};
    };
    expectNear(posed(bent, 0, 0, 1.5, vertexAt(2, 0)), {1, 1, 0});
    expectNear(posed(bent, 0, 0, 1.5, vertexAt(2, 0.2)), {0.8, 1, 0});
    expectNear(posed(bent, 0, 0, 1.5, vertexAt(0, 0)), {0, 0, 0});
    expectNear(posed(bent, 0, 1, 0.5, vertexAt(2, 0)), {2, 0, 0});
    // Between the keys, turned part of the way: 45 degrees at 0.5 s.
    const double cos45 = std::sqrt(0.5);
    expectNear(posed(bent, 0, 0, 1, vertexAt(1.5, 0)), {1, 0.5, 0});
    expectNear(posed(bent, 0, 0, 0.5, vertexAt(1.5, 0)), {1 + 0.5 * cos45, 0.5 * cos45, 0});
    // The highest the strip's end comes, on its way up (sin a + 0.2 cos a at its highest): the clip
    // is framed between its keys too, to within its poses 30 a second.
    EXPECT_NEAR(bent.BoxHigh[1] * bent.Radius + bent.Centre[1], std::sqrt(1.04), 1e-3);
}

TEST(ModelLoaderTest, ANameThatTurnsIntoAFifoWhileCheckedIsRefusedWithoutWaiting) {
    const kadrix::testing::ScratchDirectory scratch;
    std::filesystem::create_directory(scratch / "entries");
    const std::string name = scratch / "model.ply";
    kadrix::testing::SwappingName swapping(Models + "/PLY/cube.ply", scratch / "entries", name);
    // A check that waits for a writer is let go by the watch, and counts as the fault.
    std::atomic<bool> done{false}, hung{false};
    std::thread watch([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!done)
            if (swapping.ReleaseWaitingReaders()) hung = true;
    });
    std::set<std::string> said;
    for (int i = 0; i < 3000 && !hung; ++i) {
        try {
            CheckModelFile(name);
            said.insert("");
        } catch (const TLoadError& error) {
            said.insert(error.what());
        }
    }
    done = true;
    watch.join();
    EXPECT_FALSE(hung) << "a check waited on the FIFO";
    // Either it was the file, or it was not one, whenever it was told.
    for (const std::string& cause : said) EXPECT_TRUE(cause.empty() || cause == "is not a regular file") << cause;
}

}  // namespace
