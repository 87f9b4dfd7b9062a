// kadrix-view --info on model files of known figures, written here or from assimp-testmodels: a line
// of JSON a file on stdout, without any display server; a file it cannot read gets one line on
// stderr, nothing on stdout, and status 1.
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

namespace kadrix::testing {
namespace {

const ChildProcess::Environment NoServer{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"WAYLAND_SOCKET", ""}};

ViewerResult Info(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"--info"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunViewer(all, ViewerBinary(), NoServer);
}

struct TMesh {
    std::vector<std::array<float, 3>> Vertices;
    std::vector<std::array<int, 3>> Triangles;

    void Add(const TMesh& other) {
        const int base = static_cast<int>(Vertices.size());
        Vertices.insert(Vertices.end(), other.Vertices.begin(), other.Vertices.end());
        for (auto t : other.Triangles) Triangles.push_back({base + t[0], base + t[1], base + t[2]});
    }
};

// A box's corners (bit 0 high in x, bit 1 in y, bit 2 in z), its faces counter-clockwise seen from
// outside, two triangles each; the face at high z left out where open.
TMesh Box(std::array<float, 3> low, std::array<float, 3> high, bool open = false) {
    constexpr int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    TMesh mesh;
    for (int i = 0; i < 8; ++i)
        mesh.Vertices.push_back({i & 1 ? high[0] : low[0], i & 2 ? high[1] : low[1], i & 4 ? high[2] : low[2]});
    for (int f = 0; f < (open ? 5 : 6); ++f) {
        mesh.Triangles.push_back({faces[f][0], faces[f][1], faces[f][2]});
        mesh.Triangles.push_back({faces[f][0], faces[f][2], faces[f][3]});
    }
    return mesh;
}

// A torus about z of radii major and minor in four steps each way: every corner lies on whole
// numbers, and the polyhedron encloses 8 major minor^2 (n sin(2 pi / n) major (m / 2) minor^2
// sin(2 pi / m) for n steps about z and m about the tube).
TMesh Torus(float major, float minor) {
    TMesh mesh;
    const float cosines[4] = {1, 0, -1, 0}, sines[4] = {0, 1, 0, -1};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const float rho = major + minor * cosines[j];
            mesh.Vertices.push_back({rho * cosines[i], rho * sines[i], minor * sines[j]});
        }
    const auto at = [](int i, int j) { return (i % 4) * 4 + j % 4; };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            mesh.Triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            mesh.Triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return mesh;
}

std::string WritePly(const std::string& path, const TMesh& mesh) {
    std::ofstream out(path, std::ios::binary);
    out << "ply\nformat ascii 1.0\nelement vertex " << mesh.Vertices.size()
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << mesh.Triangles.size()
        << "\nproperty list uchar int vertex_indices\nend_header\n";
    out.precision(9);
    for (const auto& v : mesh.Vertices) out << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
    for (const auto& t : mesh.Triangles) out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
    return path;
}

// The text of the first value of key in the JSON (the whole model's, which come before its parts').
std::string Value(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return "(no " + key + ")";
    const std::size_t from = at + key.size() + 3;
    return json.substr(from, json.find_first_of(",}]", from) - from);
}
double Number(const std::string& json, const std::string& key) {
    return std::strtod(Value(json, key).c_str(), nullptr);
}
// The first array of three numbers of key.
std::array<double, 3> Triple(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\":[");
    if (at == std::string::npos) return {NAN, NAN, NAN};
    const char* p = json.c_str() + at + key.size() + 4;
    std::array<double, 3> values;
    for (double& value : values) {
        char* end = nullptr;
        value = std::strtod(p, &end);
        p = end + 1;
    }
    return values;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ViewerInfoTest, ABoxIsOneLineOfItsFiguresInTheFilesUnits) {
    const ScratchDirectory scratch;
    const std::string file = WritePly(scratch / "box.ply", Box({-5, 0, 2}, {15, 30, 42}));
    const ViewerResult result = Info({"--units=mm", file});
    EXPECT_EQ(result.Status, ExitStatus::Exited(0));
    EXPECT_EQ(result.Stderr, "");
    const std::string figures =
        "\"vertices\":8,\"triangles\":12,\"lines\":0,\"points\":0,\"box\":{\"min\":[-5,0,2],\"max\":[15,30,42]},"
        "\"extents\":[20,30,40],\"area\":5200,\"closed\":true,\"edges\":18,\"boundary_edges\":0,"
        "\"non_manifold_edges\":0,\"volume\":24000";
    EXPECT_EQ(result.Stdout, "{\"file\":\"" + file + "\",\"units\":\"mm\",\"parts\":1,\"materials\":1,\"textures\":0," +
                                 figures + ",\"by_part\":[{" + figures + "}]}\n");
}

TEST(ViewerInfoTest, KnownSolidsHaveTheirFigures) {
    const ScratchDirectory scratch;
    TMesh twoCubes = Box({0, 0, 0}, {1, 1, 1});
    twoCubes.Add(Box({1, 1, 0}, {2, 2, 1}));
    const double torusArea = [] {
        // Four trapezoids about the tube, four times about z.
        double area = 0;
        const double rho[5] = {5, 4, 3, 4, 5}, z[5] = {0, 1, 0, -1, 0}, half = std::numbers::pi / 4;
        for (int j = 0; j < 4; ++j)
            area += (rho[j] + rho[j + 1]) * std::sin(half) *
                    std::hypot((rho[j + 1] - rho[j]) * std::cos(half), z[j + 1] - z[j]);
        return 4 * area;
    }();
    const struct {
        std::string File;
        std::string Closed, Volume;
        double Area;
        std::size_t Vertices, Boundary, NonManifold;
    } cases[] = {
        {WritePly(scratch / "torus.ply", Torus(4, 1)), "true", "32", torusArea, 16, 0, 0},
        {WritePly(scratch / "open.ply", Box({0, 0, 0}, {20, 30, 40}, true)), "false", "null", 4600, 8, 4, 0},
        {WritePly(scratch / "two-cubes.ply", twoCubes), "false", "null", 12, 14, 0, 1},
        // Its vertices split where its faces meet, and a triangle soup.
        {Models + "/PLY/cube.ply", "true", "1", 6, 8, 0, 0},
        {Models + "/OBJ/box.obj", "true", "1", 6, 8, 0, 0},
        {Models + "/STL/Spider_ascii.stl", "false", "null", 0, 722, 72, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const ViewerResult result = Info({c.File});
        EXPECT_EQ(result.Status, ExitStatus::Exited(0));
        ASSERT_EQ(Lines(result.Stdout).size(), 1u) << result.Stdout;
        const std::string& json = result.Stdout;
        EXPECT_EQ(Value(json, "closed"), c.Closed);
        EXPECT_EQ(Value(json, "volume"), c.Volume);
        if (c.Area > 0) {
            EXPECT_NEAR(Number(json, "area"), c.Area, 1e-9 * c.Area);
        }
        EXPECT_EQ(Value(json, "vertices"), std::to_string(c.Vertices));
        EXPECT_EQ(Value(json, "boundary_edges"), std::to_string(c.Boundary));
        EXPECT_EQ(Value(json, "non_manifold_edges"), std::to_string(c.NonManifold));
        EXPECT_EQ(Value(json, "units"), "\"units\"");
    }
}

TEST(ViewerInfoTest, NumbersReadBackAsTheSameDoubles) {
    const ScratchDirectory scratch;
    // Corners that are not round in binary (tenths in floats), one far out.
    const std::array<float, 3> low{0.1f, 1e7f + 1, -3.3f}, high{0.3f, 1e7f + 3, 1e-5f};
    const ViewerResult result = Info({WritePly(scratch / "tenths.ply", Box(low, high))});
    EXPECT_EQ(result.Status, ExitStatus::Exited(0));
    const std::array<double, 3> min = Triple(result.Stdout, "min"), max = Triple(result.Stdout, "max"),
                                extents = Triple(result.Stdout, "extents");
    double volume = 1;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(min[i], double{low[i]});
        EXPECT_EQ(max[i], double{high[i]});
        EXPECT_EQ(extents[i], double{high[i]} - double{low[i]});
        volume *= extents[i];
    }
    EXPECT_NEAR(Number(result.Stdout, "volume"), volume, 1e-12 * volume);
}

TEST(ViewerInfoTest, EachFileIsALineInTurnAndOneItCannotReadIsOneLineOnStderr) {
    const ScratchDirectory scratch;
    const std::string name = scratch / "a \"quoted\" \\ name \xff.ply";
    WritePly(name, Box({0, 0, 0}, {1, 2, 3}));
    const ViewerResult result = Info({Models + "/PLY/cube.ply", scratch / "missing.obj", name});
    EXPECT_EQ(result.Status, ExitStatus::Exited(1));
    const std::vector<std::string> lines = Lines(result.Stdout);
    ASSERT_EQ(lines.size(), 2u) << result.Stdout;
    EXPECT_EQ(Value(lines[0], "file"), "\"" + Models + "/PLY/cube.ply\"");
    // As the viewer's messages print the name (a backslash doubled, a byte that is not UTF-8 as
    // \xNN), then escaped for JSON.
    EXPECT_NE(lines[1].find("\"file\":\"" + scratch.Path() + "/a \\\"quoted\\\" \\\\\\\\ name \\\\xFF.ply\""),
              std::string::npos)
        << lines[1];
    EXPECT_EQ(Value(lines[1], "volume"), "6");
    EXPECT_EQ(result.Stderr, "kadrix-view: " + scratch / "missing.obj" + ": No such file or directory\n");
}

TEST(ViewerInfoTest, UnitsAreOneOfFourAndInfoIsNoPicture) {
    const ScratchDirectory scratch;
    for (const char* units : {"mm", "cm", "m", "in"}) {
        const ViewerResult result = Info({std::string("--units=") + units, Models + "/PLY/cube.ply"});
        EXPECT_EQ(Value(result.Stdout, "units"), std::string("\"") + units + "\"");
        EXPECT_EQ(Number(result.Stdout, "volume"), 1) << units << ": named, not converted";
    }
    const ViewerResult feet = Info({"--units=ft", Models + "/PLY/cube.ply"});
    EXPECT_EQ(feet.Status, ExitStatus::Exited(2));
    EXPECT_NE(feet.Stderr.find("the units are one of mm, cm, m or in, not 'ft'"), std::string::npos) << feet.Stderr;
    EXPECT_EQ(feet.Stdout, "");
    const ViewerResult picture = Info({"--output", scratch / "p.png", Models + "/PLY/cube.ply"});
    EXPECT_EQ(picture.Status, ExitStatus::Exited(2));
    EXPECT_EQ(picture.Stdout, "");
}

}  // namespace
}  // namespace kadrix::testing
