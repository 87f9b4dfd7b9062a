// Picking on kadrix-view's window under Xvfb, with clicks of the real pointer: a click marks the point
// of the box under it and prints its coordinates in the file's units, a second the distance with a
// line between the marks, Delete takes them away, a third pick starts again, and a drag still turns
// the model without picking.
#include "AnimatedGltf.h"
#include "Capture.h"
#include "Input.h"
#include "PickedBox.h"
#include "StillPicture.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Under a section, a click picks what shows: not the face the plane cut away, but the cap that closes
// the box's cut, on the plane.
TEST(ViewerPickingTest, UnderASectionTheCapIsPickedOnItsPlane) {
    const ScratchDirectory scratch;
    const std::string file = scratch / "box.ply";
    WriteBoxPly(file);
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--size=400x300", "--no-antialiasing", "--section=z=20", FaceOnView, file});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("box.ply \u2014", 0) == 0; }, 60s));
    StillPicture(probe, window);
    // The middle of the window is on the view's axis, through the box's middle at every depth.
    input.Click(window, {200, 150});
    ASSERT_TRUE(viewer.WaitForStdout("pick 1: ", 10s)) << viewer.Stdout();
    ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) >= 1; }, 5s));
    const std::vector<double> picked = NumbersOf(viewer.Stdout(), "pick 1: ");
    ASSERT_EQ(picked.size(), 3u) << viewer.Stdout();
    EXPECT_NEAR(picked[0], BoxSize[0] / 2, 0.5);
    EXPECT_NEAR(picked[1], BoxSize[1] / 2, 0.5);
    EXPECT_NEAR(picked[2], 20, 1e-3) << "on the cap, not the z = 40 face cut away, nor the z = 0 one behind";
    input.SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

TEST(ViewerPickingTest, ClicksPickPointsOfTheBoxAndTheirDistanceDeleteClearsADragTurns) {
    const ScratchDirectory scratch;
    const std::string file = scratch / "box.ply";
    WriteBoxPly(file);
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--size=400x300", "--no-antialiasing", FaceOnView, file});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("box.ply \u2014", 0) == 0; }, 60s));
    const Image plain = StillPicture(probe, window);
    const std::optional<Rect> face = plain.BoundingBox(IsModel);
    ASSERT_TRUE(face.has_value());
    ASSERT_GT(face->width, 60);
    EXPECT_NEAR(face->width / static_cast<double>(face->height), 20.0 / 30.0, 0.05) << "the z = 40 face, face on";
    EXPECT_EQ(plain.CountPixels(IsMark), 0);

    // Near two opposite corners of the face.
    const int x1 = face->x + face->width / 5, y1 = face->y + face->height / 5;
    const int x2 = face->x + face->width * 4 / 5, y2 = face->y + face->height * 4 / 5;
    input.Click(window, {x1, y1});
    ASSERT_TRUE(viewer.WaitForStdout("pick 1: ", 10s)) << viewer.Stdout();
    ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) >= 1; }, 5s));
    const std::vector<double> first = NumbersOf(viewer.Stdout(), "pick 1: ");
    ExpectOnFace(first, *face, x1, y1);
    const Image one = StillPicture(probe, window);
    EXPECT_GT(MarkPixelsNear(one, x1, y1, 5), 20) << "the mark at the click";
    EXPECT_EQ(one.CountPixels(IsMark), MarkPixelsNear(one, x1, y1, 8)) << "nothing else marked";

    input.Click(window, {x2, y2});
    ASSERT_TRUE(viewer.WaitForStdout("distance: ", 10s)) << viewer.Stdout();
    ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) >= 3; }, 5s));
    const std::vector<double> second = NumbersOf(viewer.Stdout(), "pick 2: ");
    ExpectOnFace(second, *face, x2, y2);
    const std::vector<double> distance = NumbersOf(viewer.Stdout(), "distance: ");
    ASSERT_EQ(distance.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(distance[i + 1], second[i] - first[i], 1e-4) << "part " << i;
    EXPECT_NEAR(distance[0], std::hypot(distance[1], distance[2], distance[3]), 1e-4);
    const std::array<double, 3> from = FacePoint(*face, x1, y1), to = FacePoint(*face, x2, y2);
    EXPECT_NEAR(distance[0], std::hypot(to[0] - from[0], to[1] - from[1]), 0.1 * 3);
    const Image two = StillPicture(probe, window);
    EXPECT_GT(MarkPixelsNear(two, x2, y2, 5), 20) << "the second mark";
    EXPECT_GT(MarkPixelsNear(two, (x1 + x2) / 2, (y1 + y2) / 2, 3), 2) << "the line between the marks";

    // Delete takes the marks away: the picture is the plain one again.
    input.Focus(window);
    input.TapKey(XK_Delete);
    EXPECT_TRUE(WaitUntil([&] { return CaptureWindow(probe, window).CountPixels(IsMark) == 0; }, 5s));
    EXPECT_EQ(StillPicture(probe, window).CountDifferences(plain), 0);

    // A third pick after two starts again, numbered 1.
    input.Click(window, {x1, y1});
    input.Click(window, {x2, y2});
    input.Click(window, {x2, y1});
    ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) >= 7; }, 10s)) << viewer.Stdout();
    EXPECT_EQ(viewer.Stdout().substr(viewer.Stdout().rfind('\n', viewer.Stdout().size() - 2) + 1, 8), "pick 1: ");
    ExpectOnFace(NumbersOf(viewer.Stdout(), "pick 1: "), *face, x2, y1);
    const Image again = StillPicture(probe, window);
    EXPECT_GT(MarkPixelsNear(again, x2, y1, 5), 20);
    EXPECT_EQ(MarkPixelsNear(again, x1, y1, 5), 0) << "the marks before are gone";

    // A slow drag turns the model as before and picks nothing.
    const std::string before = viewer.Stdout();
    input.Drag(window, {{200, 150}, {230, 150}, {260, 150}, {260, 150}}, 1, 100ms);
    const Image turned = StillPicture(probe, window);
    EXPECT_GT(turned.CountDifferences(again, 8), 1000) << "the drag turned the model";
    input.TapKey(XK_v);
    ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) > Lines(before); }, 5s));
    const std::string after = viewer.Stdout().substr(before.size());
    const std::vector<double> phi = NumbersOf(after, "view r=4 phi=");
    ASSERT_FALSE(phi.empty()) << after;
    EXPECT_GT(phi[0], 45) << after << ": turned by the drag";
    EXPECT_NE(after.find(" theta=0 pan=0,0 speed=0,0"), std::string::npos) << after << ": by the drag alone";
    EXPECT_EQ(Lines(after), 1u) << after;

    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

TEST(ViewerPickingTest, OnACloudAClickPicksThePointWithinAFewPixels) {
    // 11 x 11 points 10 units apart, flat, so framed face on with the middle one in the window's middle.
    const ScratchDirectory scratch;
    const std::string file = scratch / "cloud.ply";
    {
        std::ofstream ply(file);
        ply << "ply\nformat ascii 1.0\nelement vertex 121\nproperty float x\nproperty float y\nproperty float z\n"
               "end_header\n";
        for (int j = 0; j <= 10; ++j)
            for (int i = 0; i <= 10; ++i) ply << 10 * i << " " << 10 * j << " 0\n";
    }
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--size=400x300", "--no-antialiasing", file});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("cloud.ply \u2014", 0) == 0; }, 60s));
    const std::optional<Rect> cloud = StillPicture(probe, window).BoundingBox(IsModel);
    ASSERT_TRUE(cloud.has_value());
    const double spacing = cloud->width / 10.0;
    ASSERT_GT(spacing, 16) << "gaps wider than the reach of a pick";
    const int middleX = cloud->x + cloud->width / 2, middleY = cloud->y + cloud->height / 2;
    // In the gap between four points first: nothing; then 3 pixels beside the point right of the middle.
    input.Click(window, {static_cast<int>(middleX + spacing / 2), static_cast<int>(middleY + spacing / 2)});
    input.Click(window, {static_cast<int>(middleX + spacing) + 2, middleY - 2});
    ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) >= 1; }, 10s));
    EXPECT_EQ(viewer.Stdout().substr(0, viewer.Stdout().find('\n') + 1), "pick 1: 60 50 0\n")
        << "the point itself, and nothing for the click in the gap";
    EXPECT_GT(MarkPixelsNear(StillPicture(probe, window), static_cast<int>(middleX + spacing), middleY, 5), 20);
    input.SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

TEST(ViewerPickingTest, AModelThatMovesIsPickedWhereItsPoseShowsIt) {
    // A unit box about its node, which its clip moves from x = 0 to x = 4 over 2 seconds: paused at
    // the time asked for, a click on its middle picks it where it is then.
    const ScratchDirectory scratch;
    const std::string file = scratch / "box.gltf";
    animated_gltf::Write(file, animated_gltf::MovingBox());
    XProbe probe;
    Input input(probe);
    for (const double time : {0.0, 1.5}) {
        SCOPED_TRACE(time);
        ChildProcess viewer(ViewerBinary(), {"--size=400x300", "--time=" + std::to_string(time), file});
        const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
        ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("box.gltf \u2014", 0) == 0; }, 60s));
        const std::optional<Rect> box = StillPicture(probe, window).BoundingBox(IsModel);
        ASSERT_TRUE(box.has_value());
        input.Click(window, {box->x + box->width / 2, box->y + box->height / 2});
        ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) >= 1; }, 10s));
        const std::vector<double> picked = NumbersOf(viewer.Stdout(), "pick 1: ");
        ASSERT_EQ(picked.size(), 3u);
        EXPECT_NEAR(picked[0], 2 * time, 0.5) << viewer.Stdout();
        for (const double coordinate : picked) EXPECT_LE(std::abs(coordinate) - 2 * time, 0.5 + 1e-4) << "on the box";
        input.SendDeleteWindow(window);
        EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
    }
}

TEST(ViewerPickingTest, ASkinIsPickedWhereItsPoseBendsIt) {
    // The strip from x = 0 to 2, 0.2 high, whose end its skin bends up about x = 1 by 1 s: paused at
    // 1.5 s, the top of what the window shows is the end, near (0.8 to 1, 1, 0) in the file; at rest,
    // the right end is near (2, 0.1, 0).
    const ScratchDirectory scratch;
    const std::string file = scratch / "strip.gltf";
    animated_gltf::Write(file, animated_gltf::SkinnedStrip());
    XProbe probe;
    Input input(probe);
    const struct {
        const char* Time;
        bool Top;  // a click near the top of the model seen, a tenth in from its right, else near its right end
        double X, Y, Tolerance;
    } cases[] = {{"0", false, 1.95, 0.1, 0.1}, {"1.5", true, 0.9, 0.95, 0.12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Time);
        ChildProcess viewer(ViewerBinary(), {"--size=400x300", std::string("--time=") + c.Time, file});
        const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
        ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("strip.gltf \u2014", 0) == 0; }, 60s));
        const std::optional<Rect> seen = StillPicture(probe, window).BoundingBox(IsModel);
        ASSERT_TRUE(seen.has_value());
        const int x = c.Top ? seen->x + seen->width * 9 / 10 : seen->x + seen->width - 3;
        const int y = c.Top ? seen->y + 3 : seen->y + seen->height / 2;
        input.Click(window, {x, y});
        ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) >= 1; }, 10s));
        const std::vector<double> picked = NumbersOf(viewer.Stdout(), "pick 1: ");
        ASSERT_EQ(picked.size(), 3u) << viewer.Stdout();
        EXPECT_NEAR(picked[0], c.X, c.Tolerance) << viewer.Stdout();
        EXPECT_NEAR(picked[1], c.Y, c.Tolerance) << viewer.Stdout();
        EXPECT_NEAR(picked[2], 0, 1e-4) << viewer.Stdout();
        input.SendDeleteWindow(window);
        EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
    }
}

// A flat square of n x n vertices 1 unit apart in z = 0, two triangles a cell, as binary PLY: the
// bytes its positions and indices take in memory.
std::size_t WriteGridPly(const std::string& path, int n) {
    std::ofstream ply(path, std::ios::binary);
    const std::size_t cells = std::size_t(n - 1) * (n - 1);
    ply << "ply\nformat binary_little_endian 1.0\nelement vertex " << std::size_t(n) * n
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << 2 * cells
        << "\nproperty list uchar int vertex_indices\nend_header\n";
    std::vector<float> vertices;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) vertices.insert(vertices.end(), {float(i), float(j), 0.0f});
    ply.write(reinterpret_cast<const char*>(vertices.data()), std::streamsize(vertices.size() * sizeof(float)));
    std::string faces;
    const auto triangle = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        faces.push_back(3);
        for (const std::int32_t v : {a, b, c}) faces.append(reinterpret_cast<const char*>(&v), sizeof v);
    };
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const std::int32_t v = j * n + i;
            triangle(v, v + 1, v + n + 1);
            triangle(v, v + n + 1, v + n);
        }
    ply.write(faces.data(), std::streamsize(faces.size()));
    return vertices.size() * sizeof(float) + 6 * cells * sizeof(std::uint32_t);
}

// The process's resident memory in bytes.
long long ResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}

TEST(ViewerPickingTest, ALargeModelCostsPickingNoMemoryUntilTheFirstPick) {
    // 2 million triangles: their positions and indices, 36 MB, are what a copy for picking at load
    // would cost. Where the renderer keeps them in buffer objects alone, the first pick reads them
    // back (the window grows by them then, not before); where it keeps them in memory (a context
    // without buffer objects, as Mesa is told to make one here), the picks use them in place.
    const ScratchDirectory scratch;
    const std::string file = scratch / "grid.ply";
    const auto model = static_cast<long long>(WriteGridPly(file, 1001));
    const struct {
        const char* What;
        ChildProcess::Environment Environment;
        bool ReadBack;
    } cases[] = {
        {"buffer objects", {}, true},
        {"vertex arrays",
         {{"MESA_GL_VERSION_OVERRIDE", "1.4"}, {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_vertex_buffer_object"}},
         false},
    };
    XProbe probe;
    Input input(probe);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ChildProcess viewer(ViewerBinary(), {"--size=400x300", "--no-antialiasing", file}, c.Environment);
        const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
        ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("grid.ply \u2014", 0) == 0; }, 60s));
        // The first press of a button costs memory of its own (up to some 20 MB here, under Mesa's
        // software renderer): paid by a click of the right one, which picks nothing, before the count.
        StillPicture(probe, window);
        input.Click(window, {200, 150}, 3);
        const std::optional<Rect> grid = StillPicture(probe, window).BoundingBox(IsModel);
        ASSERT_TRUE(grid.has_value());
        const long long loaded = ResidentBytes(viewer.Pid());
        ASSERT_GT(loaded, 0);

        // Flat, it is framed face on: a click a quarter in from its left and bottom picks about (250, 250, 0).
        input.Click(window, {grid->x + grid->width / 4, grid->y + grid->height * 3 / 4});
        ASSERT_TRUE(viewer.WaitForStdout("pick 1: ", 30s)) << viewer.Stdout();
        ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) >= 1; }, 5s));
        const std::vector<double> picked = NumbersOf(viewer.Stdout(), "pick 1: ");
        ASSERT_EQ(picked.size(), 3u) << viewer.Stdout();
        EXPECT_NEAR(picked[0], 250, 1000.0 / grid->width + 5) << viewer.Stdout();
        EXPECT_NEAR(picked[1], 250, 1000.0 / grid->height + 5) << viewer.Stdout();
        EXPECT_NEAR(picked[2], 0, 1e-4) << viewer.Stdout();
        // Counted as soon as the pick is said, before the frame that shows its mark.
        const long long grown = ResidentBytes(viewer.Pid()) - loaded;
        if (c.ReadBack)
            EXPECT_GT(grown, model * 3 / 4) << "the model read back at the first pick, so not held before it";
        else
            EXPECT_LT(grown, model / 2) << "the arrays used in place";

        // The second pick goes by the same arrays: the distance between the two. Counted from the frame
        // that shows the first mark and its labels, whose first text (the font found, its glyphs made)
        // costs memory of its own.
        StillPicture(probe, window);
        const long long shown = ResidentBytes(viewer.Pid());
        input.Click(window, {grid->x + grid->width * 3 / 4, grid->y + grid->height * 3 / 4});
        ASSERT_TRUE(viewer.WaitForStdout("distance: ", 30s)) << viewer.Stdout();
        ASSERT_TRUE(WaitUntil([&] { return Lines(viewer.Stdout()) >= 3; }, 5s));
        const std::vector<double> distance = NumbersOf(viewer.Stdout(), "distance: ");
        ASSERT_EQ(distance.size(), 4u) << viewer.Stdout();
        EXPECT_NEAR(distance[0], 500, 2 * 1000.0 / grid->width + 10) << viewer.Stdout();
        EXPECT_LT(ResidentBytes(viewer.Pid()) - shown, model / 2) << "nothing read again";
        input.SendDeleteWindow(window);
        EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
    }
}

}  // namespace
}  // namespace kadrix::testing
