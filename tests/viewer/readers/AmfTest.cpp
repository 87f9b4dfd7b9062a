// AMF files through assimp, mended by the viewer's own scan of their XML: the scan from tables of
// texts (what it takes, and the texts it gives up on, whatever they hold), the instances' transforms,
// and assimp-testmodels' AMF files read as the viewer reads them: their constellations placed as the
// files say, a mesh without colours in its material's, the volumes assimp leaves out said. And vertex
// colours of no opacity that are not black, which stay.
#include "AmfLayout.h"
#include "LoadError.h"
#include "ScratchDirectory.h"
#include "SceneReading.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

const std::string Amf = std::string(KADRIX_TEST_MODELS) + "/AMF/";

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AmfLayoutTest, TheConstellationsInstancesAndVolumesOfAFile) {
    const std::optional<TAmfLayout> layout = ScanAmf(Contents(Amf + "test9.amf"));
    ASSERT_TRUE(layout.has_value());
    ASSERT_EQ(layout->Constellations.size(), 2u);
    const TAmfConstellation& inner = layout->Constellations[0];
    EXPECT_EQ(inner.Id, "2");
    ASSERT_EQ(inner.Instances.size(), 6u);
    EXPECT_EQ(inner.Instances[3].ObjectId, "1");
    EXPECT_EQ(inner.Instances[3].Delta, (std::array<double, 3>{0, 5, 0}));
    EXPECT_EQ(inner.Instances[3].Degrees, (std::array<double, 3>{0, 45, 0}));
    const TAmfConstellation& outer = layout->Constellations[1];
    EXPECT_EQ(outer.Id, "3");
    ASSERT_EQ(outer.Instances.size(), 2u);
    EXPECT_EQ(outer.Instances[0].ObjectId, "2");  // a constellation placed in another
    EXPECT_EQ(outer.Instances[0].Delta, (std::array<double, 3>{-20, 0, 0}));
    EXPECT_EQ(outer.Instances[0].Degrees, (std::array<double, 3>{-20, 0, 0}));
    ASSERT_EQ(layout->Objects.size(), 1u);
    EXPECT_EQ(layout->Objects.at("1").VolumeTriangles, (std::vector<std::size_t>{4, 4}));
}

TEST(AmfLayoutTest, TheXmlAroundTheElementsIsPassedOver) {
    // A byte order mark, a declaration, comments (one holding what looks like elements), a CDATA
    // section, a plain document type, attributes in either quotes and spaces wherever XML has them.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE amf>\n<!-- <amf><constellation id=\"9\"> -->\n"
        "<amf unit = 'millimeter'>\n<metadata type=\"name\"><![CDATA[<instance>]]></metadata>\n"
        "<object id='7'><mesh><volume><triangle/><triangle><v1>0</v1></triangle></volume></mesh></object>\n"
        "<constellation id=\"8\" ><instance objectid=\"7\" >\n<deltax> 1.5 </deltax><deltaz>+2</deltaz>"
        "<ry>-3e1</ry><rz/></instance></constellation >\n</amf>\n";
    const std::optional<TAmfLayout> layout = ScanAmf(text);
    ASSERT_TRUE(layout.has_value());
    ASSERT_EQ(layout->Constellations.size(), 1u);
    EXPECT_EQ(layout->Constellations[0].Id, "8");
    ASSERT_EQ(layout->Constellations[0].Instances.size(), 1u);
    const TAmfInstance& instance = layout->Constellations[0].Instances[0];
    EXPECT_EQ(instance.ObjectId, "7");
    EXPECT_EQ(instance.Delta, (std::array<double, 3>{1.5, 0, 2}));
    EXPECT_EQ(instance.Degrees, (std::array<double, 3>{0, -30, 0}));
    EXPECT_EQ(layout->Objects.at("7").VolumeTriangles, (std::vector<std::size_t>{2}));
}

TEST(AmfLayoutTest, WhatIsNotAnAmfFilesPlainXmlGivesNothing) {
    const std::string instance = "<amf><constellation id='2'><instance objectid='1'>";
    const std::string close = "</instance></constellation></amf>";
    std::string deep = "<amf>";
    for (int k = 0; k < 100; ++k) deep += "<a>";
    // clang-format off
    const std::string cases[] = {
        "",
        "   \n",
        "PK\x03\x04 a compressed AMF file",
        "solid cube\nendsolid\n",
        "<?xml version=\"1.0\"?><COLLADA></COLLADA>",
        "<amf>",                                               // never closed
        "<amf><object id='1'></amf>",                          // closed out of order
        "<amf><object id='1'/><constellation id='1'/></amf>",  // two of one id
        "<amf><object id=1></object></amf>",                   // an attribute without quotes
        "<amf><object id='1></object></amf>",                  // a quote never closed
        "<amf><!-- never closed </amf>",
        "<!DOCTYPE amf [<!ENTITY one '1'>]><amf></amf>",        // declarations of its own
        instance + "<deltax>1e999</deltax>" + close,           // not finite
        instance + "<deltax>nan</deltax>" + close,
        instance + "<deltax>1.5mm</deltax>" + close,
        instance + "<deltax></deltax>" + close,
        instance + "<rx>1<!-- a comment --></rx>" + close,
        instance + "<rx>" + std::string(3, '<') + "</rx>" + close,
        deep,                                                  // deeper than the scan goes
        "<",
        "<amf><",
        "<amf></",
        "<amf><a b",
        "<amf><a b=",
        "<amf><a b='c' /",
    };
    // clang-format on
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ScanAmf(text).has_value());
    }
    // Past its root, a file is not looked at.
    EXPECT_TRUE(ScanAmf("<amf></amf><amf><").has_value());
}

TEST(AmfLayoutTest, AnInstanceTurnsAboutXThenYThenZThenMoves) {
    const struct {
        std::array<double, 3> Degrees, Delta, Point, Placed;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
        {{0, 0, 0}, {-5, 1, 2}, {1, 2, 3}, {-4, 3, 5}},
        {{90, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // y to z
        {{0, 90, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},   // z to x
        {{0, 0, 90}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},   // x to y
        {{90, 90, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}},  // about x first: y to z, then z to x
        {{0, 90, 90}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},  // z to x, then x to y
        {{-45, 0, 0}, {5, 0, 0}, {0, 0, 4}, {5, 4 * std::sqrt(0.5), 4 * std::sqrt(0.5)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Degrees[0] << " " << c.Degrees[1] << " " << c.Degrees[2]);
        const auto m = InstanceTransform({"1", c.Delta, c.Degrees});
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(m[row][0] * c.Point[0] + m[row][1] * c.Point[1] + m[row][2] * c.Point[2] + m[row][3],
                        c.Placed[row], 1e-12);
    }
}

// The lowest and highest of a mesh's coordinates.
std::pair<std::array<float, 3>, std::array<float, 3>> Bounds(const TReadMesh& mesh) {
    std::array<float, 3> low, high;
    low.fill(std::numeric_limits<float>::max());
    high.fill(-std::numeric_limits<float>::max());
    for (std::size_t v = 0; v < mesh.VertexCount(); ++v)
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], mesh.Positions[3 * v + i]);
            high[i] = std::max(high[i], mesh.Positions[3 * v + i]);
        }
    return {low, high};
}

// Whether the mesh has a vertex at that point.
bool HasVertex(const TReadMesh& mesh, std::array<double, 3> point) {
    for (std::size_t v = 0; v < mesh.VertexCount(); ++v)
        if (std::abs(mesh.Positions[3 * v] - point[0]) < 1e-4 &&
            std::abs(mesh.Positions[3 * v + 1] - point[1]) < 1e-4 &&
            std::abs(mesh.Positions[3 * v + 2] - point[2]) < 1e-4)
            return true;
    return false;
}

// The scene of a file of constellations. assimp 5.2's AMF reader leaks the nodes it builds of them
// (its own, copied into the scene and never freed; assimp alone, reading test8.amf, leaks 1148 bytes):
// what is allocated meanwhile is left out of the leak check.
TReadScene ReadConstellations(const std::string& path) {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler assimpLeaks;
#endif
    return ReadScene(path, {}, false);
}

const std::string VolumesLeftOut =
    "of object 1's 2 volumes assimp reads the first alone: 4 of its 8 triangles are left out";

TEST(AmfReadingTest, TheInstancesOfAConstellationAreWhereTheFileSays) {
    // Two of one object, 10 units apart along x, turned 45 degrees either way about x: its apex at
    // (0, 0, 4) goes to either side of the xz plane.
    const TReadScene read = ReadConstellations(Amf + "test8.amf");
    ASSERT_EQ(read.Meshes.size(), 2u);
    const double r = 4 * std::sqrt(0.5);
    EXPECT_TRUE(HasVertex(read.Meshes[0], {-5, r, r}) || HasVertex(read.Meshes[1], {-5, r, r}));
    EXPECT_TRUE(HasVertex(read.Meshes[0], {5, -r, r}) || HasVertex(read.Meshes[1], {5, -r, r}));
    for (const TReadMesh& mesh : read.Meshes) {
        const auto [low, high] = Bounds(mesh);
        EXPECT_NEAR((low[0] + high[0]) / 2, low[0] < 0 ? -4.75 : 5.25, 1e-4);
    }
    EXPECT_EQ(read.Warnings, std::vector<std::string>{VolumesLeftOut});
}

TEST(AmfReadingTest, AConstellationOfConstellationsIsPlacedAsAWhole) {
    // Constellation 3 places two of constellation 2 at x = -20 and 20, turned by 20 degrees about x;
    // constellation 2 places six of object 1, 5 units out along each axis.
    const TReadScene read = ReadConstellations(Amf + "test9.amf");
    ASSERT_EQ(read.Meshes.size(), 12u);
    std::array<float, 3> low, high;
    low.fill(1e9f);
    high.fill(-1e9f);
    for (const TReadMesh& mesh : read.Meshes) {
        const auto [l, h] = Bounds(mesh);
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], l[i]);
            high[i] = std::max(high[i], h[i]);
        }
    }
    // Along x from the far side of the left one's -x instance to the right one's +x instance.
    EXPECT_GT(low[0], -26);
    EXPECT_LT(low[0], -25);
    EXPECT_GT(high[0], 25);
    EXPECT_LT(high[0], 27);
    // Its instances along y and z, turned: well within 10 units of the x axis.
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(low[i], -10);
        EXPECT_LT(high[i], 10);
        EXPECT_GT(high[i] - low[i], 8);
    }
    EXPECT_EQ(read.Warnings, std::vector<std::string>{VolumesLeftOut});
}

TEST(AmfReadingTest, FilesWithoutInstancesOrColoursAreReadAsAssimpReadsThem) {
    // No colours in the file: the set assimp makes (black, of no opacity) is left out, and the part
    // takes its material's colour.
    const TReadScene plain = ReadScene(Amf + "test1.amf", {}, false);
    ASSERT_EQ(plain.Meshes.size(), 1u);
    EXPECT_TRUE(plain.Meshes[0].Colours.empty());
    EXPECT_EQ(plain.Meshes[0].Material.Colour, TMaterial{}.Colour);
    EXPECT_TRUE(plain.Warnings.empty());
    const auto [low, high] = Bounds(plain.Meshes[0]);
    EXPECT_EQ(low, (std::array<float, 3>{-0.5f, -0.5f, 0}));
    EXPECT_EQ(high, (std::array<float, 3>{1, 0.5f, 4}));
    // Colours of its own, kept.
    const TReadScene coloured = ReadScene(Amf + "test2.amf", {}, false);
    ASSERT_EQ(coloured.Meshes.size(), 1u);
    EXPECT_FALSE(coloured.Meshes[0].Colours.empty());
}

TEST(AmfReadingTest, VertexColoursOfNoOpacityThatAreNotBlackStay) {
    // A glTF triangle whose COLOR_0 is red of alpha 0 everywhere: an opaque part's alpha is unused.
    const kadrix::testing::ScratchDirectory scratch;
    const std::string path = scratch / "red.gltf";
    std::ofstream(path) << R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "COLOR_0": 1}}]}],
        "buffers": [{"byteLength": 84, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAAAA"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 48}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                      {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC4"}]})";
    const TReadScene read = ReadScene(path, {}, false);
    ASSERT_EQ(read.Meshes.size(), 1u);
    ASSERT_EQ(read.Meshes[0].Colours.size(), 12u);
    EXPECT_EQ(read.Meshes[0].Colours[0], 255);
    EXPECT_EQ(read.Meshes[0].Colours[1], 0);
}

}  // namespace
