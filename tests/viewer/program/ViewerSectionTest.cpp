// kadrix-view's sections, from outside: --section in pictures (the cut of a closed sphere capped with a
// disc of the cap's colour filling its outline, in the file's own coordinates; an open box cut shows
// its inside and no cap), and C, [ ], and Shift with the wheel in the window under Xvfb.
#include "Capture.h"
#include "Input.h"
#include "PngFile.h"
#include "SectionModels.h"
#include "StillPicture.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <X11/keysym.h>

#include <array>
#include <cmath>
#include <fstream>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

// The cap's colour (TSectionDrawing::CapColour) in a picture's bytes.
constexpr Rgb Cap{242, 140, 38};

bool IsCap(Rgb c) { return Near(Cap, 3)(c); }

Image Picture(const ScratchDirectory& scratch, const std::string& file, const std::vector<std::string>& options) {
    const std::string png = scratch / "picture.png";
    std::vector<std::string> arguments = {"--no-antialiasing", "-o", png};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(file);
    const ViewerResult result = RunViewer(arguments);
    EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    EXPECT_EQ(result.Stderr, "") << "no cap lost for want of a stencil";
    Image picture = ReadPng(png);
    // The line that says where the plane is stands in the bottom right corner, clear of the model: it
    // is there with a section, and it is painted over with the background so that pictures of planes
    // given in other words compare as the cuts alone.
    const Rect corner{picture.Width() - 260, picture.Height() - 40, 260, 40};
    const Rgb background = picture.Pixel(0, 0);
    const Image line = picture.Part(corner);
    const int written = line.CountDifferences(Image(corner.width, corner.height, background), 8);
    const bool section = std::find(options.begin(), options.end(), "--section") != options.end();
    EXPECT_EQ(written > 50, section) << "the section's line, where there is a section";
    for (int y = corner.y; y < picture.Height(); ++y)
        for (int x = corner.x; x < picture.Width(); ++x) picture.SetPixel(x, y, background);
    return picture;
}

// Between the first and the last cap pixel of each row, no background: the cap is one solid face.
int BackgroundWithinTheCap(const Image& picture) {
    int background = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < picture.Width(); ++x)
            if (IsCap(picture.Pixel(x, y))) {
                if (first < 0) first = x;
                last = x;
            }
        for (int x = first; first >= 0 && x <= last; ++x) background += !IsModel(picture.Pixel(x, y));
    }
    return background;
}

TEST(ViewerSectionTest, AClosedSphereCutThroughItsCentreShowsADiscOfTheCapFillingItsOutline) {
    const ScratchDirectory scratch;
    const std::string sphere = scratch / "sphere.ply";
    WriteSphere(sphere, {0, 0, 0}, 1);
    const Image whole = Picture(scratch, sphere, {});
    EXPECT_EQ(whole.CountPixels(IsCap), 0);
    const Image cut = Picture(scratch, sphere, {"--section", "x=0"});
    const auto outline = whole.BoundingBox(IsModel);
    const auto cap = cut.BoundingBox(IsCap);
    ASSERT_TRUE(outline && cap);
    // The disc goes through the sphere's centre, which is the middle of its outline, and reaches its
    // rim: as wide as the outline, or as high, seen at a slant.
    EXPECT_TRUE(IsCap(cut.Pixel(outline->x + outline->width / 2, outline->y + outline->height / 2)));
    EXPECT_GT(std::max(cap->width / double(outline->width), cap->height / double(outline->height)), 0.93);
    EXPECT_GE(cap->x, outline->x - 1);
    EXPECT_LE(cap->x + cap->width, outline->x + outline->width + 1);
    // An ellipse in its box, with nothing but its outline between its pixels and the surface's.
    EXPECT_GT(cut.CountPixels(IsCap), 0.9 * M_PI / 4 * cap->width * cap->height);
    EXPECT_EQ(BackgroundWithinTheCap(cut), 0);
    // Half of the sphere is gone, and the cap is seen whole rather than the faces behind it.
    EXPECT_LT(cut.CountPixels(IsModel), whole.CountPixels(IsModel));
}

TEST(ViewerSectionTest, ThePlaneIsInTheFilesCoordinatesAndUnits) {
    // Moved and scaled into the view, a sphere of radius 10 about (30, -20, 7) cut at x = 30 looks as
    // the unit sphere about the origin cut at x = 0; at x = 38, its cap is the disc of radius 6.
    const ScratchDirectory scratch;
    const std::string unit = scratch / "unit.ply", far = scratch / "far.ply";
    WriteSphere(unit, {0, 0, 0}, 1);
    WriteSphere(far, {30, -20, 7}, 10);
    const Image reference = Picture(scratch, unit, {"--section", "x=0"});
    const Image centred = Picture(scratch, far, {"--section", "x=30"});
    // To the rounding of the file's floats about (30, -20, 7), while a step of the plane off (a fiftieth
    // of the sphere) is seen all along the cap's rim.
    EXPECT_LT(centred.CountDifferences(reference, 8), 250);
    EXPECT_GT(Picture(scratch, far, {"--section", "x=30.4"}).CountDifferences(reference, 8), 250);
    EXPECT_LT(Picture(scratch, far, {"--section", "2,0,0,-60"}).CountDifferences(centred, 8), 10)
        << "a,b,c,d is the plane ax+by+cz+d=0";
    const double ratio = Picture(scratch, far, {"--section", "x=38"}).CountPixels(IsCap) /
                         static_cast<double>(centred.CountPixels(IsCap));
    EXPECT_GT(ratio, 0.36 * 0.75);
    EXPECT_LT(ratio, 0.36 * 1.3);
    // Cut the other way, what is kept is the other half, whose cap faces away from the eye.
    const Image other = Picture(scratch, far, {"--section", "-1,0,0,30"});
    EXPECT_GT(other.CountDifferences(centred, 8), 2000);
    EXPECT_EQ(BackgroundWithinTheCap(other), 0);
}

TEST(ViewerSectionTest, ThePlaneTurnsUpWithTheModel) {
    // The plane is the model's: across its up axis it is level on the screen, seen from above, whether
    // up is the file's y or, with --up +Z, its z; the sphere's poles, on z, are all that differs.
    const ScratchDirectory scratch;
    const std::string sphere = scratch / "sphere.ply";
    WriteSphere(sphere, {0, 0, 0}, 1);
    const Image level = Picture(scratch, sphere, {"--section", "y=0"});
    const auto cap = level.BoundingBox(IsCap);
    ASSERT_TRUE(cap.has_value());
    EXPECT_GT(cap->width, 1.5 * cap->height) << "level, seen from above";
    EXPECT_LT(Picture(scratch, sphere, {"--up=+Z", "--section", "z=0"}).CountDifferences(level, 8), 1500);
    EXPECT_GT(Picture(scratch, sphere, {"--up=+Z", "--section", "y=0"}).CountDifferences(level, 8), 20000);
}

// The same closed 8-sided sphere of radius 1, copies times over in one part, as a binary PLY file: a
// picture of it whole would fill each pixel tens of thousands of times, so it is drawn from its light
// copy, where the copies are one.
void WriteRepeatedSphere(const std::string& path, int copies) {
    constexpr int Rows = 4, Columns = 8;
    std::vector<float> vertices{0, 0, 1};
    for (int i = 1; i < Rows; ++i)
        for (int j = 0; j < Columns; ++j) {
            const double theta = M_PI * i / Rows, phi = 2 * M_PI * j / Columns;
            for (const double x : {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)})
                vertices.push_back(static_cast<float>(x));
        }
    for (const float x : {0.0f, 0.0f, -1.0f}) vertices.push_back(x);
    const int count = static_cast<int>(vertices.size() / 3), bottom = count - 1;
    const auto ring = [](int i, int j) { return 1 + (i - 1) * Columns + j % Columns; };
    std::vector<std::array<int, 3>> faces;
    for (int j = 0; j < Columns; ++j) faces.push_back({0, ring(1, j), ring(1, j + 1)});
    for (int i = 1; i < Rows - 1; ++i)
        for (int j = 0; j < Columns; ++j) {
            faces.push_back({ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
            faces.push_back({ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
        }
    for (int j = 0; j < Columns; ++j) faces.push_back({bottom, ring(Rows - 1, j + 1), ring(Rows - 1, j)});
    std::ofstream out(path, std::ios::binary);
    out << "ply\nformat binary_little_endian 1.0\nelement vertex " << count * copies
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << faces.size() * copies
        << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int k = 0; k < copies; ++k) out.write(reinterpret_cast<const char*>(vertices.data()), vertices.size() * 4);
    for (int k = 0; k < copies; ++k)
        for (const auto& face : faces) {
            out.put(3);
            for (const int corner : face) {
                const std::int32_t index = corner + k * count;
                out.write(reinterpret_cast<const char*>(&index), 4);
            }
        }
}

TEST(ViewerSectionTest, ALightCopyIsCutAndCappedAsTheModelIs) {
    // Drawn whole, the copies would cross each ray an even number of times and leave no cap: the cap
    // is the light copy's.
    const ScratchDirectory scratch;
    const std::string file = scratch / "repeated.ply", png = scratch / "picture.png";
    WriteRepeatedSphere(file, 12000);
    const ViewerResult result = RunViewer({"--no-antialiasing", "--section", "x=0", "-o", png, file});
    ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    EXPECT_NE(result.Stderr.find("the picture shows the model's light copy"), std::string::npos) << result.Stderr;
    const Image picture = ReadPng(png);
    EXPECT_GT(picture.CountPixels(IsCap), 870 * 500 / 10);
    EXPECT_EQ(BackgroundWithinTheCap(picture), 0);
}

TEST(ViewerSectionTest, AnOpenBoxIsCutWithoutACapAndShowsItsInsideAClosedOneIsCapped) {
    const ScratchDirectory scratch;
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        const std::string box = scratch / "box.ply";
        WriteBox(box, closed);
        const Image whole = Picture(scratch, box, {});
        const Image cut = Picture(scratch, box, {"--section", "x=0.5"});
        EXPECT_GT(cut.CountDifferences(whole, 8), 2000);
        if (closed) {
            EXPECT_GT(cut.CountPixels(IsCap), 870 * 500 / 20);
            EXPECT_EQ(BackgroundWithinTheCap(cut), 0);
        } else {
            EXPECT_EQ(cut.CountPixels(IsCap), 0);
            // Its inner side shows where the cut opened it: no background in the middle of the half kept.
            const auto kept = cut.BoundingBox(IsModel);
            ASSERT_TRUE(kept.has_value());
            EXPECT_TRUE(IsModel(cut.Pixel(kept->x + kept->width / 2, kept->y + kept->height / 2)));
            EXPECT_GT(cut.CountPixels(IsModel), whole.CountPixels(IsModel) / 3);
        }
    }
}

TEST(ViewerSectionTest, CCutsAcrossEachAxisInTurnBracketsMoveItAndTheFourthCTakesItOff) {
    const ScratchDirectory scratch;
    const std::string sphere = scratch / "sphere.ply";
    WriteSphere(sphere, {0, 0, 0}, 1);
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--no-antialiasing", "--size=400x300", sphere});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("sphere.ply \u2014", 0) == 0; }, 60s))
        << probe.Title(window);
    const std::string title = probe.Title(window);
    const Image uncut = StillPicture(probe, window);
    input.Focus(window);
    const auto says = [&](const std::string& what) {
        return WaitUntil([&] { return probe.Title(window) == title + " \u2014 " + what; }, 10s);
    };

    input.TapKey(XK_c);
    ASSERT_TRUE(says("section x = 0")) << probe.Title(window);
    const Image x0 = StillPicture(probe, window);
    EXPECT_GT(x0.CountPixels(IsCap), 1000);
    EXPECT_EQ(BackgroundWithinTheCap(x0), 0);
    // A step is a fiftieth of the sphere's 2 across x; the cap of a plane off the centre is smaller.
    for (int i = 0; i < 10; ++i) input.TapKey(XK_bracketright);
    ASSERT_TRUE(says("section x = 0.4")) << probe.Title(window);
    const Image x4 = StillPicture(probe, window);
    EXPECT_GT(x4.CountDifferences(x0, 8), 500);
    EXPECT_LT(x4.CountPixels(IsCap), x0.CountPixels(IsCap));
    input.TapKey(XK_bracketleft);
    ASSERT_TRUE(says("section x = 0.36")) << probe.Title(window);
    // Shift with the wheel moves it a step a notch, and zooms nothing: back at 0.4 the same picture.
    input.MovePointer(window, {200, 150});
    input.PressKey(XK_Shift_L);
    input.Click(window, {200, 150}, 4);
    input.ReleaseKey(XK_Shift_L);
    ASSERT_TRUE(says("section x = 0.4")) << probe.Title(window);
    EXPECT_LT(StillPicture(probe, window).CountDifferences(x4, 8), 10);

    input.TapKey(XK_c);
    ASSERT_TRUE(says("section y = 0")) << probe.Title(window);
    EXPECT_GT(StillPicture(probe, window).CountDifferences(x0, 8), 500);
    input.TapKey(XK_c);
    ASSERT_TRUE(says("section z = 0")) << probe.Title(window);
    EXPECT_GT(StillPicture(probe, window).CountPixels(IsCap), 1000);
    input.TapKey(XK_c);
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window) == title; }, 10s)) << probe.Title(window);
    EXPECT_LT(StillPicture(probe, window).CountDifferences(uncut, 8), 10) << "the whole sphere again";

    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

}  // namespace
}  // namespace kadrix::testing
