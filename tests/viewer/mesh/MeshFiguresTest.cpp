// The figures of meshes whose figures are known: boxes closed and open, facing out and in, with their
// vertices shared or split at each face; two cubes along one edge; tori.
#include "MeshFigures.h"

#include "FinishModel.h"
#include "InMemoryModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using std::numbers::pi;

struct TMesh {
    std::vector<float> Positions;
    std::vector<std::uint32_t> Indices;
    TPrimitive Primitive = TPrimitive::Triangles;

    TPartView View() const {
        TPartView view;
        view.Primitive = Primitive;
        view.Positions = Positions.data();
        view.Vertices = Positions.size() / 3;
        view.Indices = Indices.empty() ? nullptr : Indices.data();
        view.IndexCount = Indices.size();
        return view;
    }
    void Add(const TMesh& other) {
        const auto base = static_cast<std::uint32_t>(Positions.size() / 3);
        Positions.insert(Positions.end(), other.Positions.begin(), other.Positions.end());
        for (std::uint32_t i : other.Indices) Indices.push_back(base + i);
    }
};

// The faces of a box of corners low and high, corner i at bit 0 high in x, bit 1 in y, bit 2 in z,
// each face's corners counter-clockwise seen from outside.
constexpr int BoxFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};

struct TBoxShape {
    std::array<float, 3> Low{}, High{1, 1, 1};
    bool SplitAtFaces = false;  // four vertices of each face's own, as readers make for normals
    bool Inward = false;
    bool WithoutTop = false;  // the face at high z left out
};

TMesh Box(const TBoxShape& shape) {
    TMesh mesh;
    const auto corner = [&](int i) {
        for (int k = 0; k < 3; ++k) mesh.Positions.push_back((i >> k & 1) ? shape.High[k] : shape.Low[k]);
    };
    if (!shape.SplitAtFaces)
        for (int i = 0; i < 8; ++i) corner(i);
    for (int f = 0; f < (shape.WithoutTop ? 5 : 6); ++f) {
        std::uint32_t q[4];
        for (int k = 0; k < 4; ++k) {
            if (shape.SplitAtFaces) corner(BoxFaces[f][k]);
            q[k] = shape.SplitAtFaces ? static_cast<std::uint32_t>(mesh.Positions.size() / 3 - 1)
                                      : static_cast<std::uint32_t>(BoxFaces[f][k]);
        }
        for (std::uint32_t t : {q[0], q[1], q[2], q[0], q[2], q[3]}) mesh.Indices.push_back(t);
    }
    if (shape.Inward)
        for (std::size_t t = 0; t < mesh.Indices.size(); t += 3) std::swap(mesh.Indices[t + 1], mesh.Indices[t + 2]);
    return mesh;
}

// A torus about z of radii major and minor, in n steps around z and m around its tube, each quad of
// the grid two triangles facing out. Each quad's corners lie in one plane (an isosceles trapezoid),
// so that the polyhedron's figures have closed forms.
TMesh Torus(double major, double minor, int n, int m) {
    TMesh mesh;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            const double theta = 2 * pi * i / n, phi = 2 * pi * j / m;
            const double rho = major + minor * std::cos(phi);
            for (double x : {rho * std::cos(theta), rho * std::sin(theta), minor * std::sin(phi)})
                mesh.Positions.push_back(static_cast<float>(x));
        }
    const auto at = [&](int i, int j) { return static_cast<std::uint32_t>((i % n) * m + j % m); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            for (std::uint32_t v : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)})
                mesh.Indices.push_back(v);
    return mesh;
}

// The torus's polyhedron: each wedge of angle d around z is the tube's m-gon swept along chords, of
// volume sin(d) R A with A the m-gon's area; its faces are trapezoids of parallel sides
// 2 rho sin(d / 2) and height the distance of the chords' middles.
double TorusVolume(double major, double minor, int n, int m) {
    return n * std::sin(2 * pi / n) * major * (m / 2.0) * minor * minor * std::sin(2 * pi / m);
}
double TorusArea(double major, double minor, int n, int m) {
    const double half = pi / n;
    double area = 0;
    for (int j = 0; j < m; ++j) {
        const double rho0 = major + minor * std::cos(2 * pi * j / m),
                     rho1 = major + minor * std::cos(2 * pi * (j + 1) / m);
        const double z0 = minor * std::sin(2 * pi * j / m), z1 = minor * std::sin(2 * pi * (j + 1) / m);
        area += (rho0 + rho1) * std::sin(half) * std::hypot((rho1 - rho0) * std::cos(half), z1 - z0);
    }
    return n * area;
}

void ExpectNear(double expected, double actual, double relative, const char* what) {
    EXPECT_NEAR(actual, expected, relative * std::max(1.0, std::abs(expected))) << what;
}

TEST(MeshFiguresTest, KnownSolidsHaveTheirFigures) {
    const TMesh twoCubes = [] {
        TMesh mesh = Box({});
        mesh.Add(Box({{1, 1, 0}, {2, 2, 1}}));
        return mesh;
    }();
    const struct {
        const char* What;
        TMesh Mesh;
        std::size_t Vertices, Triangles, Edges, Boundary, NonManifold;
        bool Closed;
        double Area, Volume;
        std::array<double, 3> Low, High;
        double Tolerance = 1e-12;
    } cases[] = {
        {"unit cube", Box({}), 8, 12, 18, 0, 0, true, 6, 1, {0, 0, 0}, {1, 1, 1}},
        {"unit cube, split at its faces",
         Box({.SplitAtFaces = true}),
         8,
         12,
         18,
         0,
         0,
         true,
         6,
         1,
         {0, 0, 0},
         {1, 1, 1}},
        {"unit cube facing in", Box({.Inward = true}), 8, 12, 18, 0, 0, true, 6, -1, {0, 0, 0}, {1, 1, 1}},
        {"box of 20 x 30 x 40",
         Box({{-5, 0, 2}, {15, 30, 42}}),
         8,
         12,
         18,
         0,
         0,
         true,
         5200,
         24000,
         {-5, 0, 2},
         {15, 30, 42}},
        // Far from the origin: the terms of the volume stay small.
        {"box of 20 x 30 x 40 far out",
         Box({{1e4, -2e4, 3e4}, {1e4 + 20, -2e4 + 30, 3e4 + 40}, true}),
         8,
         12,
         18,
         0,
         0,
         true,
         5200,
         24000,
         {1e4, -2e4, 3e4},
         {1e4 + 20, -2e4 + 30, 3e4 + 40}},
        {"open box",
         Box({.High = {20, 30, 40}, .WithoutTop = true}),
         8,
         10,
         17,
         4,
         0,
         false,
         4600,
         0,
         {0, 0, 0},
         {20, 30, 40}},
        {"open box, split at its faces",
         Box({.High = {20, 30, 40}, .SplitAtFaces = true, .WithoutTop = true}),
         8,
         10,
         17,
         4,
         0,
         false,
         4600,
         0,
         {0, 0, 0},
         {20, 30, 40}},
        {"two cubes along one edge", twoCubes, 14, 24, 35, 0, 1, false, 12, 0, {0, 0, 0}, {2, 2, 1}},
        // Four steps each way: every corner is exact in floats, so are the figures.
        {"torus of 4 x 4",
         Torus(4, 1, 4, 4),
         16,
         32,
         48,
         0,
         0,
         true,
         TorusArea(4, 1, 4, 4),
         TorusVolume(4, 1, 4, 4),
         {-5, -5, -1},
         {5, 5, 1}},
        // The corners rounded to floats bound the precision.
        {"torus of 96 x 48",
         Torus(3, 1, 96, 48),
         96 * 48,
         2 * 96 * 48,
         3 * 96 * 48,
         0,
         0,
         true,
         TorusArea(3, 1, 96, 48),
         TorusVolume(3, 1, 96, 48),
         {-4, -4, -1},
         {4, 4, 1},
         1e-6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TSurfaceFigures f = FigurePart(c.Mesh.View());
        EXPECT_EQ(f.Vertices, c.Vertices);
        EXPECT_EQ(f.Triangles, c.Triangles);
        EXPECT_EQ(f.Edges, c.Edges);
        EXPECT_EQ(f.BoundaryEdges, c.Boundary);
        EXPECT_EQ(f.NonManifoldEdges, c.NonManifold);
        EXPECT_EQ(f.Closed, c.Closed);
        ExpectNear(c.Area, f.Area, c.Tolerance, "area");
        ExpectNear(c.Volume, f.Volume, c.Tolerance, "volume");
        ASSERT_TRUE(f.HasBox);
        for (int i = 0; i < 3; ++i) {
            ExpectNear(c.Low[i], f.Low[i], c.Tolerance, "low");
            ExpectNear(c.High[i], f.High[i], c.Tolerance, "high");
        }
    }
}

TEST(MeshFiguresTest, AFineTorusEnclosesWhatTheSmoothOneDoes) {
    const double major = 3, minor = 1;
    const TSurfaceFigures f = FigurePart(Torus(major, minor, 720, 360).View());
    ASSERT_TRUE(f.Closed);
    EXPECT_NEAR(f.Volume, 2 * pi * pi * major * minor * minor, 1e-4 * f.Volume);
    EXPECT_NEAR(f.Area, 4 * pi * pi * major * minor, 1e-4 * f.Area);
    EXPECT_NEAR(f.Volume, TorusVolume(major, minor, 720, 360), 1e-6 * f.Volume);
}

TEST(MeshFiguresTest, TheWholeJoinsItsPartsAndIsClosedWhereEachIs) {
    const TMesh cube = Box({}), box = Box({{2, 0, 0}, {22, 30, 40}}), open = Box({.WithoutTop = true});
    TMesh points{{5, 5, 5, -1, 0, 0, 5, 5, 5}, {}, TPrimitive::Points};
    TPartView light = cube.View();
    light.LightFor = 0;
    const TMeshFigures closed = FigureParts({cube.View(), box.View(), points.View(), light});
    ASSERT_EQ(closed.Parts.size(), 3u);
    EXPECT_EQ(closed.Parts[2].Points, 3u);
    EXPECT_EQ(closed.Parts[2].Vertices, 2u);
    EXPECT_FALSE(closed.Parts[2].Closed);
    const TSurfaceFigures& whole = closed.Whole;
    EXPECT_EQ(whole.Vertices, 18u);
    EXPECT_EQ(whole.Triangles, 24u);
    EXPECT_EQ(whole.Points, 3u);
    EXPECT_TRUE(whole.Closed);
    EXPECT_DOUBLE_EQ(whole.Volume, 24001);
    EXPECT_DOUBLE_EQ(whole.Area, 5206);
    EXPECT_EQ(whole.Low, (std::array<double, 3>{-1, 0, 0}));
    EXPECT_EQ(whole.High, (std::array<double, 3>{22, 30, 40}));

    const TMeshFigures notClosed = FigureParts({cube.View(), open.View()});
    EXPECT_FALSE(notClosed.Whole.Closed);
    EXPECT_EQ(notClosed.Whole.BoundaryEdges, 4u);
    EXPECT_EQ(notClosed.Whole.Volume, 0);
    EXPECT_EQ(notClosed.Parts[0].Volume, 1);
}

// Parts as the viewer holds them, in the unit sphere, figure in the file's frame.
TEST(MeshFiguresTest, PartsInTheUnitSphereFigureInTheFilesFrame) {
    const std::array<double, 3> centre{110, 215, -320};
    const double radius = std::sqrt(10.0 * 10 + 15 * 15 + 20 * 20);
    TMesh unit = Box({.SplitAtFaces = true});
    for (std::size_t i = 0; i < unit.Positions.size(); ++i) {
        const double half = std::array{10, 15, 20}[i % 3];
        const double file = unit.Positions[i] * 2 * half + centre[i % 3] - half;
        unit.Positions[i] = static_cast<float>((file - centre[i % 3]) / radius);
    }
    const TSurfaceFigures f = FigureParts({unit.View()}, {centre, radius}).Whole;
    ASSERT_TRUE(f.Closed);
    EXPECT_NEAR(f.Volume, 24000, 24000 * 1e-6);
    EXPECT_NEAR(f.Area, 5200, 5200 * 1e-6);
    const std::array<double, 3> half{10, 15, 20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(f.Low[i], centre[i] - half[i], 1e-4);
        EXPECT_NEAR(f.Extents()[i], 2 * half[i], 1e-4);
    }
}

TEST(MeshFiguresTest, MaterialsAndTexturesAreCountedOnceEach) {
    std::vector<TReadMesh> meshes(4);
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const TMesh box = Box({{static_cast<float>(2 * m), 0, 0}, {static_cast<float>(2 * m + 1), 1, 1}});
        meshes[m].Positions = box.Positions;
        meshes[m].Indices = box.Indices;
    }
    meshes[1].Material.TexturePath = "wood.png";
    meshes[2].Material.TexturePath = "wood.png";
    meshes[3].Material.Colour = {1, 0, 0, 1};
    const TMeshFigures f = FigureMeshes(meshes);
    EXPECT_EQ(f.Materials, 3u);
    EXPECT_EQ(f.Textures, 1u);
    EXPECT_EQ(f.Parts.size(), 4u);
    EXPECT_DOUBLE_EQ(f.Whole.Volume, 4);
    // Materials that differ in one physically based term alone, or in one map's image, are two.
    // clang-format off
    const std::vector<void (*)(TMaterial&)> changes = {
        [](TMaterial& m) { m.Shading.Roughness = 0.25f; },
        [](TMaterial& m) { m.Shading.Metallic = 1; },
        [](TMaterial& m) { m.Shading.Emissive[2] = 0.5f; },
        [](TMaterial& m) { m.Shading.DoubleSided = false; },
        [](TMaterial& m) { m.MapSources[static_cast<std::size_t>(TMap::Normal)].Path = "normal.png"; },
        [](TMaterial& m) { m.Shading.Maps[static_cast<std::size_t>(TMap::Occlusion)] = 0; },
    };
    // clang-format on
    for (std::size_t c = 0; c < changes.size(); ++c) {
        std::vector<TReadMesh> two(2, meshes[0]);
        changes[c](two[1].Material);
        EXPECT_EQ(FigureMeshes(two).Materials, 2u) << c;
    }
}

// The panel's figures, of the model as the viewer holds it (moved into the unit sphere, its vertices
// split by normals, triangles without area left out, light copies made), agree with --info's, of the
// file's own arrays, to the precision of the floats it is held in.
TEST(MeshFiguresTest, TheModelAsHeldFiguresAsItsFileDoes) {
    TReadScene scene;
    const auto add = [&](const TMesh& mesh, bool soup, const std::string& texture) {
        TReadMesh& read = scene.Meshes.emplace_back();
        for (std::uint32_t i : mesh.Indices)
            if (soup) read.Positions.insert(read.Positions.end(), &mesh.Positions[3 * i], &mesh.Positions[3 * i + 3]);
        if (!soup) {
            read.Positions = mesh.Positions;
            read.Indices = mesh.Indices;
        }
        read.Soup = soup;
        read.Material.TexturePath = texture;
    };
    // Within a few tens of units of each other: the model as held is in floats about the unit sphere,
    // precise to some 1e-7 of its radius.
    add(Box({{-40, -40, -40}, {-20, -10, 0}}), true, "");
    add(Box({{10, 10, 10}, {11, 11, 11}, true, true}), false, "");
    add(Torus(3, 1, 400, 200), false, "");
    TMeshFigures file = FigureMeshes(scene.Meshes);
    TInMemoryModelBuilder builder;
    FinishModel(scene, {}, {}, builder);
    const TMeshFigures held = FigureModel(builder.Take());
    ASSERT_EQ(held.Parts.size(), 3u);
    EXPECT_EQ(held.Materials, 1u);
    for (std::size_t p = 0; p <= held.Parts.size(); ++p) {
        SCOPED_TRACE(p);
        const TSurfaceFigures& a = p < held.Parts.size() ? held.Parts[p] : held.Whole;
        const TSurfaceFigures& b = p < file.Parts.size() ? file.Parts[p] : file.Whole;
        EXPECT_EQ(a.Vertices, b.Vertices);
        EXPECT_EQ(a.Triangles, b.Triangles);
        EXPECT_EQ(a.Edges, b.Edges);
        EXPECT_EQ(a.Closed, b.Closed);
        EXPECT_TRUE(a.Closed);
        EXPECT_NEAR(a.Area, b.Area, 1e-6 * b.Area);
        EXPECT_NEAR(a.Volume, b.Volume, 1e-6 * std::abs(b.Volume));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(a.Low[i], b.Low[i], 1e-3);
            EXPECT_NEAR(a.High[i], b.High[i], 1e-3);
        }
    }
    const double volume = 24000 - 1 + TorusVolume(3, 1, 400, 200);
    EXPECT_NEAR(file.Whole.Volume, volume, 1e-9 * volume);
}

}  // namespace
