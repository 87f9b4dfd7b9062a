// kadrix-view's standard views, projections, text over the picture and F12's picture of the window,
// driven from outside: real key presses on its window under Xvfb, and pictures of --output.
#include "Capture.h"
#include "Input.h"
#include "PngFile.h"
#include "StillPicture.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

// A box of half-extents (x, y, z) as an ASCII PLY of 24 vertices: each face its own four, in a colour
// of its own: +x red, -x cyan, +y green, -y magenta, +z blue, -z yellow.
void WriteColouredBox(const std::string& path, float x, float y, float z) {
    std::ofstream out(path);
    out << "ply\nformat ascii 1.0\nelement vertex 24\nproperty float x\nproperty float y\nproperty float z\n"
           "property uchar red\nproperty uchar green\nproperty uchar blue\nelement face 6\n"
           "property list uchar int vertex_indices\nend_header\n";
    const float half[3] = {x, y, z};
    const int colours[6][3] = {{255, 0, 0}, {0, 255, 255}, {0, 255, 0}, {255, 0, 255}, {0, 0, 255}, {255, 255, 0}};
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2, u = (axis + 1) % 3, v = (axis + 2) % 3;
        const float sign = face % 2 == 0 ? 1.0f : -1.0f;
        // Counter-clockwise seen from outside.
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            const int c = sign > 0 ? k : 3 - k;
            float p[3];
            p[axis] = sign * half[axis];
            p[u] = corners[c][0] * half[u];
            p[v] = corners[c][1] * half[v];
            out << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << colours[face][0] << ' ' << colours[face][1] << ' '
                << colours[face][2] << '\n';
        }
    }
    for (int face = 0; face < 6; ++face)
        out << "4 " << 4 * face << ' ' << 4 * face + 1 << ' ' << 4 * face + 2 << ' ' << 4 * face + 3 << '\n';
}

// Which of the box's colours a lit pixel is, by which channels stand out: "red", ..., or "" for none.
std::string ColourName(Rgb c) {
    const int top = std::max({c.r, c.g, c.b});
    if (top < 60) return "";
    const bool r = c.r > top / 2, g = c.g > top / 2, b = c.b > top / 2;
    if (r && !g && !b) return "red";
    if (!r && g && b) return "cyan";
    if (!r && g && !b) return "green";
    if (r && !g && b) return "magenta";
    if (!r && !g && b) return "blue";
    if (r && g && !b) return "yellow";
    return "";
}

// Text's pixels: near white, which neither the background nor a lit colour of the box is.
bool IsText(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

TEST(ViewerInspectViewsTest, EachKeyShowsItsFaceOfTheBoxWithTheViewsName) {
    const ScratchDirectory scratch;
    const std::string file = scratch / "box.ply";
    WriteColouredBox(file, 0.5f, 0.4f, 0.3f);
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--no-antialiasing", "--size=400x300", file});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("box.ply \u2014", 0) == 0; }, 30s));
    input.Focus(window);
    const Rect label{0, 0, 200, 40};
    EXPECT_EQ(StillPicture(probe, window).Part(label).CountPixels(IsText), 0) << "no name before a key";
    const struct {
        KeySymbol Key;
        bool Ctrl;
        const char* Colour;
    } cases[] = {
        {XK_1, false, "blue"}, {XK_1, true, "yellow"}, {XK_3, false, "red"},
        {XK_3, true, "cyan"},  {XK_7, false, "green"}, {XK_7, true, "magenta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Ctrl ? "Ctrl+" : "") + std::to_string(c.Key - XK_0));
        if (c.Ctrl) {
            const HeldModifiers ctrl = input.Hold({Modifier::Control});
            input.TapKey(c.Key);
        } else {
            input.TapKey(c.Key);
        }
        const Image picture = StillPicture(probe, window);
        EXPECT_EQ(ColourName(picture.Pixel(200, 150)), c.Colour);
        // Straight on, the face alone shows: one colour, an upright rectangle (from above too, where the
        // viewer's turn of the model is undone), framed in the middle.
        int others = 0;
        const auto face = picture.BoundingBox([&](Rgb p) { return ColourName(p) == c.Colour; });
        ASSERT_TRUE(face.has_value());
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const std::string name = ColourName(picture.Pixel(x, y));
                others += !name.empty() && name != c.Colour;
            }
        // But for the odd pixel along an edge the neighbouring face shares.
        EXPECT_LT(others, 600);
        const int area = picture.CountPixels([&](Rgb p) { return ColourName(p) == c.Colour; });
        EXPECT_GT(area, 0.97 * face->width * face->height) << "a rectangle, not turned on the screen";
        EXPECT_NEAR(face->x + face->width / 2.0, 200, 4);
        EXPECT_NEAR(face->y + face->height / 2.0, 150, 4);
        EXPECT_GT(std::max(face->width / 400.0, face->height / 300.0), 0.6) << "framed";
        EXPECT_GT(picture.Part(label).CountPixels(IsText), 30) << "the view's name in the corner";
    }
    // 9: the three-quarter view shows the front, the right side and the top; R the framed view, whose
    // first view of a box is that one, without a name.
    input.TapKey(XK_9);
    const Image quarter = StillPicture(probe, window);
    for (const char* colour : {"blue", "red", "green"})
        EXPECT_GT(quarter.CountPixels([&](Rgb p) { return ColourName(p) == colour; }), 1000) << colour;
    input.TapKey(XK_r);
    const Image framed = StillPicture(probe, window);
    EXPECT_EQ(framed.Part(label).CountPixels(IsText), 0);
    const Rect below{0, 40, 400, 260};
    EXPECT_LT(framed.Part(below).CountDifferences(quarter.Part(below), 8), 20) << "9 is the first view of a solid";
    // 5 switches to the orthographic projection and back, and says which.
    input.TapKey(XK_5);
    const Image parallel = StillPicture(probe, window);
    EXPECT_GT(parallel.CountDifferences(framed, 8), 200);
    EXPECT_GT(parallel.Part(label).CountPixels(IsText), 30);
    input.TapKey(XK_5);
    EXPECT_LT(StillPicture(probe, window).Part(below).CountDifferences(framed.Part(below), 8), 20);
    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

// The height of the model's pixels in column x.
int ColumnHeight(const Image& picture, int x) {
    int top = -1, bottom = -1;
    for (int y = 0; y < picture.Height(); ++y)
        if (IsModel(picture.Pixel(x, y))) {
            if (top < 0) top = y;
            bottom = y;
        }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(ViewerInspectViewsTest, AnOrthographicPictureKeepsParallelEdgesParallel) {
    // A long box turned so that one end is near and the other far: in perspective the near end is
    // taller on the picture, in the orthographic projection both ends are as tall.
    const ScratchDirectory scratch;
    const std::string file = scratch / "long.ply";
    WriteColouredBox(file, 2, 0.25f, 0.25f);
    int ends[2][2] = {};
    for (const bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        const std::string picture = scratch / (orthographic ? "o.png" : "p.png");
        std::vector<std::string> arguments = {"--no-antialiasing",
                                              "--size=600x300",
                                              "--view=view r=3.2 phi=-55 theta=0 pan=0,0 speed=0,0",
                                              "-o",
                                              picture,
                                              file};
        if (orthographic) arguments.insert(arguments.begin(), "--projection=orthographic");
        const ViewerResult result = RunViewer(arguments);
        ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
        const Image image = ReadPng(picture);
        const auto box = image.BoundingBox(IsModel);
        ASSERT_TRUE(box.has_value());
        ASSERT_GT(box->width, 200);
        // Away from the end faces, along the long side.
        ends[orthographic][0] = ColumnHeight(image, box->x + box->width / 4);
        ends[orthographic][1] = ColumnHeight(image, box->x + box->width * 3 / 4);
    }
    EXPECT_GT(std::abs(ends[0][0] - ends[0][1]), 6) << "perspective: the near end taller";
    EXPECT_LE(std::abs(ends[1][0] - ends[1][1]), 1) << ends[1][0] << " and " << ends[1][1];
    EXPECT_GT(ends[1][0], 20);
}

TEST(ViewerInspectViewsTest, WithoutAFontOneLineSaysSoAndTheViewsWorkWithoutTheirNames) {
    // A fontconfig that knows no fonts at all.
    const ScratchDirectory scratch;
    const std::string config = scratch / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << scratch.Path()
                          << "</cachedir></fontconfig>\n";
    const std::string file = scratch / "box.ply";
    WriteColouredBox(file, 0.5f, 0.4f, 0.3f);
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--no-antialiasing", "--size=400x300", file}, {{"FONTCONFIG_FILE", config}});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("box.ply \u2014", 0) == 0; }, 30s));
    input.Focus(window);
    for (const KeySymbol key : {XK_1, XK_3}) {
        input.TapKey(key);
        const Image picture = StillPicture(probe, window);
        EXPECT_EQ(ColourName(picture.Pixel(200, 150)), key == XK_1 ? "blue" : "red");
        EXPECT_EQ(picture.Part(Rect{0, 0, 200, 40}).CountPixels(IsText), 0);
    }
    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
    EXPECT_EQ(viewer.Stderr(), "kadrix-view: fontconfig has no sans-serif font: text over the picture is not drawn\n");
}

TEST(ViewerInspectViewsTest, F12WritesThePictureOfTheWindowAndSaysWhere) {
    const ScratchDirectory scratch;
    const std::string file = scratch / "box.ply";
    WriteColouredBox(file, 0.5f, 0.4f, 0.3f);
    XProbe probe;
    Input input(probe);
    const std::string pattern = scratch / "shot of %f %n.png";
    ChildProcess viewer(ViewerBinary(), {"--no-antialiasing", "--size=420x260", "--screenshot-name=" + pattern, file});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("box.ply \u2014", 0) == 0; }, 30s));
    input.Focus(window);
    // With the view's name over it, which is in the picture too. (Not a view straight on a face, where
    // the faces edge on fight over the pixels of their edge as depth buffers of other depths do.)
    input.TapKey(XK_9);
    const Image shown = StillPicture(probe, window);
    input.TapKey(XK_F12);
    const std::string first = scratch / "shot of box 1.png";
    ASSERT_TRUE(WaitUntil([&] { return viewer.Stderr().find('\n') != std::string::npos; }, 10s));
    EXPECT_EQ(viewer.Stderr(), "kadrix-view: the window's picture (420x260) is in " + first + "\n");
    const Image written = ReadPng(first);
    ASSERT_EQ(written.Width(), 420);
    ASSERT_EQ(written.Height(), 260);
    EXPECT_LE(written.CountDifferences(shown, 8), 20) << "the window's pixels";
    EXPECT_GT(written.Part(Rect{0, 0, 200, 40}).CountPixels(IsText), 30);
    // The window shows as it did, and the next picture does not overwrite the first.
    EXPECT_LE(StillPicture(probe, window).CountDifferences(shown, 8), 20);
    input.TapKey(XK_F12);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(scratch / "shot of box 2.png"); }, 10s));
    EXPECT_EQ(ReadPng(first).CountDifferences(written), 0);
    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

}  // namespace
}  // namespace kadrix::testing
