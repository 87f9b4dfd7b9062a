// The viewer's steps on a read mesh, from small meshes made here: normals made with creases kept,
// stored normals checked, soups welded, triangles without area left out, and the light copy of a
// large mesh.
#include "DegenerateTriangles.h"
#include "LightMesh.h"
#include "NonFinite.h"
#include "ReadMesh.h"
#include "SoupWelding.h"
#include "TriangleArea.h"
#include "VertexNormals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace {

// A unit cube about the origin: 8 corners, 12 triangles counter-clockwise seen from outside.
TReadMesh Cube() {
    TReadMesh cube;
    for (int v = 0; v < 8; ++v)
        for (int i = 0; i < 3; ++i) cube.Positions.push_back((v >> i & 1) ? 0.5f : -0.5f);
    cube.Indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                    2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return cube;
}

std::array<double, 3> Vec(const std::vector<float>& values, std::size_t v) {
    return {values[3 * v], values[3 * v + 1], values[3 * v + 2]};
}

// The unit normal of triangle t by its winding.
std::array<double, 3> FaceDirection(const TReadMesh& mesh, std::size_t t) {
    const auto a = Vec(mesh.Positions, mesh.Indices[3 * t]), b = Vec(mesh.Positions, mesh.Indices[3 * t + 1]),
               c = Vec(mesh.Positions, mesh.Indices[3 * t + 2]);
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    std::array<double, 3> n = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double length = std::hypot(n[0], n[1], n[2]);
    for (double& x : n) x /= length;
    return n;
}

double Dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A gently curved sheet of n x n squares (two triangles each), facing +z: no two faces a crease apart.
TReadMesh Sheet(int n) {
    TReadMesh sheet;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = -1 + 2.0f * i / n, y = -1 + 2.0f * j / n;
            sheet.Positions.insert(sheet.Positions.end(), {x, y, 0.2f * (x * x + y * y)});
        }
    const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            sheet.Indices.insert(sheet.Indices.end(),
                                 {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    return sheet;
}

TEST(VertexNormalsTest, MadeNormalsKeepCreasesAndSmoothTheRest) {
    TReadMesh cube = Cube();
    GiveNormals(cube);
    // Each corner of the cube split into one vertex per face about it, with that face's normal.
    EXPECT_EQ(cube.VertexCount(), 24u);
    ASSERT_EQ(cube.Normals.size(), cube.Positions.size());
    for (std::size_t t = 0; t < 12; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Dot(Vec(cube.Normals, cube.Indices[3 * t + k]), FaceDirection(cube, t)), 1, 1e-6);

    TReadMesh sheet = Sheet(8);
    const std::size_t vertices = sheet.VertexCount();
    GiveNormals(sheet);
    EXPECT_EQ(sheet.VertexCount(), vertices) << "no crease, no split";
    for (std::size_t v = 0; v < vertices; ++v) {
        const auto n = Vec(sheet.Normals, v);
        EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1, 1e-6);
        EXPECT_GT(n[2], 0.7);
    }
    // The middle vertex lies where the sheet is flat.
    EXPECT_NEAR(Vec(sheet.Normals, 40)[2], 1, 1e-6);
}

TEST(VertexNormalsTest, StoredNormalsThatCannotBeRightAreMadeAnew) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* What;
        double Stored[3];  // every vertex's, except as below
        bool OneBroken;    // the middle vertex's alone is NaN
        bool Kept;         // whether the stored normals (the good ones) stay
    } cases[] = {
        {"zero", {0, 0, 0}, false, false},
        {"not finite", {nan, 0, 1}, false, false},
        {"against the winding", {0, 0, -1}, false, false},
        {"along the winding, not of unit length", {0, 0, 3}, false, true},
        {"one of them broken", {0, 0, 1}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TReadMesh sheet = Sheet(8);
        for (std::size_t v = 0; v < sheet.VertexCount(); ++v)
            for (int i = 0; i < 3; ++i)
                sheet.Normals.push_back(static_cast<float>(c.OneBroken && v == 40 ? nan : c.Stored[i]));
        GiveNormals(sheet);
        ASSERT_EQ(sheet.Normals.size(), sheet.Positions.size());
        // A corner vertex, where the made normal leans over and the stored one stands straight up.
        EXPECT_EQ(Vec(sheet.Normals, 0)[2] == 1, c.Kept);
        for (std::size_t v = 0; v < sheet.VertexCount(); ++v) {
            const auto n = Vec(sheet.Normals, v);
            EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1, 1e-6);
            EXPECT_GT(n[2], 0.7) << "along the winding";
        }
    }
}

TEST(SoupWeldingTest, CornersAtTheSamePlaceBecomeOneVertex) {
    const TReadMesh cube = Cube();
    TReadMesh soup;
    for (std::uint32_t index : cube.Indices) {
        const auto p = Vec(cube.Positions, index);
        // The same places, some written as -0 where they are 0 would be, which is the same place.
        for (double x : p) soup.Positions.push_back(static_cast<float>(x));
        soup.Indices.push_back(static_cast<std::uint32_t>(soup.Indices.size()));
    }
    soup.Positions.insert(soup.Positions.end(),
                          {-0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity(), 0, 0});
    soup.Indices.insert(soup.Indices.end(), {36, 37, 38});
    soup.Soup = true;
    WeldSoup(soup);
    EXPECT_EQ(soup.VertexCount(), 8u + 2) << "the cube's corners, one origin and the infinite one";
    EXPECT_FALSE(soup.Soup);
    for (std::size_t c = 0; c < 36; ++c)
        EXPECT_EQ(Vec(soup.Positions, soup.Indices[c]), Vec(cube.Positions, cube.Indices[c]));
    EXPECT_EQ(soup.Indices[36], soup.Indices[37]);
    // With a colour per corner, corners of different colours stay apart.
    TReadMesh coloured;
    coloured.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    coloured.Colours = {1, 1, 1, 255, 1, 1, 1, 255, 1, 1, 1, 255, 2, 2, 2, 255, 1, 1, 1, 255, 1, 1, 1, 255};
    coloured.Indices = {0, 1, 2, 3, 4, 5};
    WeldSoup(coloured);
    EXPECT_EQ(coloured.VertexCount(), 4u);
    EXPECT_EQ(coloured.Colours.size(), 16u);
}

// A large soup is welded in pieces on all processors: the same vertices as one pass through its corners
// would make, numbered in the order their first corners come, with or without a colour per corner.
TEST(SoupWeldingTest, ALargeSoupWeldsAsOnePassWould) {
    const TReadMesh sheet = Sheet(200);  // 80,000 triangles, 240,000 corners
    for (const bool coloured : {false, true}) {
        SCOPED_TRACE(coloured ? "coloured" : "positions only");
        TReadMesh soup;
        soup.Soup = true;
        for (std::uint32_t index : sheet.Indices) {
            soup.Positions.insert(soup.Positions.end(), &sheet.Positions[3 * index], &sheet.Positions[3 * index + 3]);
            // Two colours on either side of a line through the sheet: the vertices on it are split.
            if (coloured)
                soup.Colours.insert(soup.Colours.end(), {0, 0, 0, static_cast<std::uint8_t>(index % 201 < 100)});
        }
        soup.Positions[7] = std::numeric_limits<float>::quiet_NaN();  // a corner of its own
        TReadMesh welded = soup;
        WeldSoup(welded);
        ASSERT_EQ(welded.Indices.size(), soup.VertexCount());
        std::map<std::vector<std::uint32_t>, std::uint32_t> seen;
        std::uint32_t vertices = 0;
        for (std::size_t c = 0; c < soup.VertexCount(); ++c) {
            std::vector<std::uint32_t> key(3);
            std::memcpy(key.data(), &soup.Positions[3 * c], 12);
            if (coloured) key.push_back(soup.Colours[4 * c + 3]);
            if (c == 2) key.push_back(~0u);  // the not-a-number corner, its own
            const auto [at, added] = seen.emplace(key, vertices);
            vertices += added;
            ASSERT_EQ(welded.Indices[c], at->second) << "corner " << c;
            if (added && c != 2) {
                ASSERT_EQ(Vec(welded.Positions, at->second), Vec(soup.Positions, c));
            }
        }
        EXPECT_EQ(welded.VertexCount(), vertices);
        EXPECT_EQ(welded.Colours.size(), coloured ? 4 * vertices : 0);
    }
}

TEST(LightMeshTest, ALargeMeshGetsALightCopyOfTheSameShape) {
    TReadMesh sheet = Sheet(500);  // 500,000 triangles
    GiveNormals(sheet);
    for (float& x : sheet.Positions) x *= 0.5f;
    TPartView view = ViewOf(sheet);
    const int grid = LightGrid({view}, 20000);
    ASSERT_GT(grid, 0);
    const auto light = MakeLightPart(view, grid);
    ASSERT_TRUE(light.has_value());
    EXPECT_GT(light->Indices.size() / 3, 10000u);
    EXPECT_LT(light->Indices.size() / 3, 40000u);
    // Its vertices on the sheet, within a cell of it, and as far out as the sheet to a cell.
    const double cell = 2.0 / grid;
    float reach = 0;
    for (std::size_t v = 0; v < light->VertexCount(); ++v) {
        const auto p = Vec(light->Positions, v);
        EXPECT_NEAR(p[2], 0.1 * (4 * p[0] * p[0] + 4 * p[1] * p[1]), cell);
        reach = std::max(reach, static_cast<float>(std::abs(p[0])));
    }
    EXPECT_NEAR(reach, 0.5, cell);
    // A small one gets none.
    view.IndexCount = 3000;
    EXPECT_EQ(LightGrid({view}), 0);
}

TEST(DegenerateTrianglesTest, TrianglesWithoutAreaAreLeftOutAndTheRestKeptInOrder) {
    // Corners: 0, 1, 2 a right triangle; 3 on the line through 0 and 1; 4 at 1's place; 5 a hair
    // off the line through 0 and 1, which is still a triangle to draw (a sine of 1e-7); 6 far out, at
    // 1e6, on that line in floats' rounding.
    // clang-format off
    const std::vector<float> positions = {0, 0, 0,   1, 0, 0,   0, 1, 0,   3, 0, 0,   1, 0, 0,   0.5f, 1e-7f, 0,
                                          1e6f, 1e-10f, 0};
    const struct { const char* What; std::vector<std::uint32_t> Indices, Kept; } cases[] = {
        {"none without area", {0, 1, 2, 2, 1, 0}, {0, 1, 2, 2, 1, 0}},
        {"a corner twice", {0, 0, 1, 0, 1, 2, 2, 1, 2}, {0, 1, 2}},
        {"corners on a line", {0, 1, 3, 3, 1, 0, 0, 2, 1}, {0, 2, 1}},
        {"two corners at one place", {1, 4, 2, 0, 1, 2}, {0, 1, 2}},
        {"a sliver", {0, 1, 5}, {0, 1, 5}},
        {"far out on a line", {0, 1, 6, 1, 2, 0}, {1, 2, 0}},
        {"all of them", {0, 0, 0, 0, 1, 3}, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TReadMesh mesh;
        mesh.Positions = positions;
        mesh.Indices = c.Indices;
        EXPECT_EQ(LeaveOutTrianglesWithoutArea(mesh), (c.Indices.size() - c.Kept.size()) / 3);
        EXPECT_EQ(mesh.Indices, c.Kept);
        EXPECT_EQ(mesh.Positions, positions) << "the vertices stay";
    }
}

TEST(DegenerateTrianglesTest, ALargeMeshKeepsItsTrianglesWithAreaInOrderAcrossThePieces) {
    // A fan over three vertices, as one face line of a file makes it: two of every three without
    // area, in pieces of the work of their own.
    TReadMesh mesh;
    mesh.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 2, 0};
    std::vector<std::uint32_t> kept;
    for (std::uint32_t t = 0; t < 600000; ++t) {
        const std::uint32_t third = t % 2 == 0 ? 2 : 3;  // two triangles of area, told apart
        const std::uint32_t triangles[3][3] = {{0, 1, third}, {0, third, 0}, {0, 0, 1}};
        mesh.Indices.insert(mesh.Indices.end(), triangles[t % 3], triangles[t % 3] + 3);
        if (t % 3 == 0) kept.insert(kept.end(), triangles[0], triangles[0] + 3);
    }
    EXPECT_EQ(LeaveOutTrianglesWithoutArea(mesh), 400000u);
    EXPECT_EQ(mesh.Indices, kept);
}

TEST(DegenerateTrianglesTest, ASkinKeepsItsFlatTrianglesWhichMayOpenAsItMoves) {
    TReadMesh mesh;
    mesh.Positions = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    mesh.Indices = {0, 1, 2};
    mesh.Motion.Joints.resize(1);
    mesh.Motion.Weights = {1, 1, 1};
    EXPECT_EQ(LeaveOutTrianglesWithoutArea(mesh), 0u);
    EXPECT_EQ(mesh.Indices.size(), 3u);
    mesh.Motion.Weights.clear();  // moved as one, a flat triangle stays flat
    EXPECT_EQ(LeaveOutTrianglesWithoutArea(mesh), 1u);
}

TEST(LightMeshTest, AFewTrianglesOfGreatAreaGetALightCopyOfThem) {
    // 40,000 times the same triangle of area 1: too few to need a light copy by their number, but
    // drawn whole they cover the model's picture 40,000 times over.
    TReadMesh mesh;
    mesh.Positions = {0, 0, 0, 1, 0, 0, 0, 2, 0};
    for (int t = 0; t < 40000; ++t) mesh.Indices.insert(mesh.Indices.end(), {0, 1, 2});
    const TPartView view = ViewOf(mesh);
    EXPECT_NEAR(TriangleArea(view), 40000, 1e-6);
    EXPECT_EQ(LightGrid({view}), 0) << "by their number";
    const int grid = LightGrid({view}, LightMeshTriangles, true);
    ASSERT_GT(grid, 0);
    const std::optional<TModelPart> light = MakeLightPart(view, grid);
    ASSERT_TRUE(light.has_value());
    EXPECT_EQ(light->Indices.size(), 3u) << "the triangle once";
}

// A vertex's value (--scalars) of a plane through its position: the steps keep each vertex's, and a
// light vertex's mean is the plane's at its mean position.
double PlaneValue(const float* p) { return 1 + 2 * p[0] - 3 * p[1] + 5 * p[2]; }

void GiveValues(TReadMesh& mesh) {
    mesh.Scalars.clear();
    for (std::size_t v = 0; v < mesh.VertexCount(); ++v)
        mesh.Scalars.push_back(static_cast<float>(PlaneValue(&mesh.Positions[3 * v])));
}

void ExpectValuesOnThePlane(const std::vector<float>& positions, const std::vector<float>& values, double within) {
    ASSERT_EQ(values.size(), positions.size() / 3);
    for (std::size_t v = 0; v < values.size(); ++v) EXPECT_NEAR(values[v], PlaneValue(&positions[3 * v]), within) << v;
}

TEST(ScalarsFollowTheVerticesTest, ThroughCreasesLeftOutCornersAndLightCopies) {
    // The cube's corners split at its creases: each copy keeps its corner's value.
    TReadMesh cube = Cube();
    GiveValues(cube);
    GiveNormals(cube);
    EXPECT_GT(cube.VertexCount(), 8u);
    ExpectValuesOnThePlane(cube.Positions, cube.Scalars, 1e-6);
    // A cloud with a point that is not finite: the others keep theirs.
    TReadMesh cloud;
    cloud.Primitive = TPrimitive::Points;
    cloud.Positions = {0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 2, 3, 4, 5, 6};
    cloud.Scalars = {1, 99, static_cast<float>(PlaneValue(&cloud.Positions[6])),
                     static_cast<float>(PlaneValue(&cloud.Positions[9]))};
    EXPECT_EQ(LeaveOutNonFinite(cloud), 1u);
    ExpectValuesOnThePlane(cloud.Positions, cloud.Scalars, 1e-5);
    // The light copy's means.
    TReadMesh sheet = Sheet(500);
    GiveNormals(sheet);
    for (float& x : sheet.Positions) x *= 0.5f;
    GiveValues(sheet);
    const TPartView view = ViewOf(sheet);
    const auto light = MakeLightPart(view, LightGrid({view}, 20000));
    ASSERT_TRUE(light.has_value());
    ExpectValuesOnThePlane(light->Positions, light->Scalars, 1e-4);
}

// A vertex's tangent, four values.
std::array<float, 4> TangentOf(const TReadMesh& mesh, std::size_t v) {
    return {mesh.Tangents[4 * v], mesh.Tangents[4 * v + 1], mesh.Tangents[4 * v + 2], mesh.Tangents[4 * v + 3]};
}

TEST(TangentsFollowTheVerticesTest, ThroughWeldingAndLeftOutCornersAndGoWithMadeNormals) {
    // Two triangles of a soup meeting along an edge, where the second's coordinates are mirrored:
    // its corners on the edge have tangents of the other sign, and stay vertices of their own.
    TReadMesh soup;
    soup.Soup = true;
    soup.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    for (int c = 0; c < 6; ++c) soup.Normals.insert(soup.Normals.end(), {0, 0, 1});
    // clang-format off
    const std::vector<std::array<float, 4>> corners = {
        {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1},   // the first triangle's
        {1, 0, 0, -1}, {0.8f, 0.6f, 0, -1}, {1, 0, 0, 1},  // the second's: its last corner shares the first's
    };
    // clang-format on
    for (const auto& t : corners) soup.Tangents.insert(soup.Tangents.end(), t.begin(), t.end());
    WeldSoup(soup);
    ASSERT_EQ(soup.Indices.size(), 6u);
    EXPECT_EQ(soup.VertexCount(), 5u) << "(1, 0, 0) twice, of either sign; (0, 1, 0) once";
    ASSERT_EQ(soup.Tangents.size(), 4 * soup.VertexCount());
    for (std::size_t c = 0; c < 6; ++c) EXPECT_EQ(TangentOf(soup, soup.Indices[c]), corners[c]) << c;

    // Stored normals keep the file's tangents.
    TReadMesh kept = soup;
    GiveNormals(kept);
    EXPECT_EQ(kept.Tangents, soup.Tangents);
    // Made normals (none stored, or stored against the winding) take their tangents with them: the
    // file's are of its own normals.
    TReadMesh made = soup;
    Free(made.Normals);
    GiveNormals(made);
    EXPECT_TRUE(made.Tangents.empty());
    TReadMesh against = soup;
    for (float& n : against.Normals) n = -n;
    GiveNormals(against);
    EXPECT_TRUE(against.Tangents.empty());

    // A corner that is not finite leaves the others theirs.
    TReadMesh cloud;
    cloud.Primitive = TPrimitive::Points;
    cloud.Positions = {0, 0, 0, std::numeric_limits<float>::infinity(), 0, 0, 1, 0, 0};
    cloud.Tangents = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, -1};
    EXPECT_EQ(LeaveOutNonFinite(cloud), 1u);
    EXPECT_EQ(cloud.Tangents, (std::vector<float>{1, 0, 0, 1, 0, 0, 1, -1}));
}

TEST(LightMeshTest, ALightCopyIsShadedAsItsPartWithoutTangentsButWithTheCoordinatesOfItsMaps) {
    TReadMesh sheet = Sheet(500);
    GiveNormals(sheet);
    for (std::size_t v = 0; v < sheet.VertexCount(); ++v) {
        sheet.TexCoords.insert(sheet.TexCoords.end(), {sheet.Positions[3 * v], sheet.Positions[3 * v + 1]});
        sheet.Tangents.insert(sheet.Tangents.end(), {1, 0, 0, 1});
    }
    sheet.Material.Shading.Roughness = 0.125f;
    sheet.Material.Shading.Maps[static_cast<std::size_t>(TMap::Normal)] = 0;  // no base colour's image
    const TPartView view = ViewOf(sheet);
    const auto light = MakeLightPart(view, LightGrid({view}, 20000));
    ASSERT_TRUE(light.has_value());
    EXPECT_TRUE(light->Tangents.empty());
    EXPECT_EQ(light->TexCoords.size(), 2 * light->VertexCount());
    EXPECT_EQ(light->Material.Shading.Roughness, 0.125f);
    EXPECT_EQ(light->Material.Shading.Maps, sheet.Material.Shading.Maps);
}

}  // namespace
