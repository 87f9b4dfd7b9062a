// kadrix-view's effects of the picture, --ambient-occlusion and --contact-shadow, in its pictures and
// in its window (the O and S keys): what they darken and what they leave to the bit, the window the
// same as the picture, and a large model at rest the same with or without its light copy.
#include "AnimatedGltf.h"
#include "Capture.h"
#include "GridPly.h"
#include "Input.h"
#include "PngFile.h"
#include "StillPicture.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <fstream>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

// The inside of a cube's corner: a floor and two walls meeting at the origin, open to the eye of the
// first view (from above, in front and to the right).
void WriteCorner(const std::string& path) {
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nv 0 1 0\nv 1 1 0\nv 0 1 1\n"
                           "f 1 4 3 2\nf 1 2 6 5\nf 1 5 7 4\n";
}

// A flat square, which the first view faces.
void WriteSquare(const std::string& path) {
    std::ofstream(path) << "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nf 1 2 3 4\n";
}

Image Picture(const ScratchDirectory& scratch, const std::string& file, std::vector<std::string> options) {
    const std::string png = scratch / "picture.png";
    options.insert(options.end(), {"--output", png, file});
    const ViewerResult result = RunViewer(options);
    EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    return ReadPng(png);
}

// How the second picture differs from the first: pixels darker (by more than a little), lighter, and
// the same to the bit.
struct TChange {
    int Darker = 0, Lighter = 0, Same = 0;
};
TChange Compare(const Image& before, const Image& after, const std::function<bool(int, int)>& where) {
    TChange change;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) {
            if (!where(x, y)) continue;
            const Rgb a = before.Pixel(x, y), b = after.Pixel(x, y);
            if (a == b) ++change.Same;
            if (b.r > a.r || b.g > a.g || b.b > a.b) ++change.Lighter;
            if (a.r + a.g + a.b - (b.r + b.g + b.b) > 12) ++change.Darker;
        }
    return change;
}

TEST(ViewerEffectsTest, AmbientOcclusionDarkensTheCreasesOfACornerAndLeavesAFlatSquareAndTheBackground) {
    const ScratchDirectory scratch;
    WriteCorner(scratch / "corner.obj");
    WriteSquare(scratch / "square.obj");
    for (const std::string projection : {"perspective", "orthographic"}) {
        SCOPED_TRACE(projection);
        const std::vector<std::string> options = {"--projection=" + projection};
        std::vector<std::string> occluded = options;
        occluded.push_back("--ambient-occlusion");
        const Image plain = Picture(scratch, scratch / "corner.obj", options);
        const Image darkened = Picture(scratch, scratch / "corner.obj", occluded);
        const auto model = [&](int x, int y) { return IsModel(plain.Pixel(x, y)); };
        const TChange onModel = Compare(plain, darkened, model);
        // Where the background shows whole (the model's edges are smoothed into it).
        const TChange off = Compare(plain, darkened, [&](int x, int y) { return plain.Pixel(x, y) == Background; });
        const int modelPixels = plain.CountPixels(IsModel);
        EXPECT_EQ(onModel.Lighter + off.Lighter, 0);
        // The creases, a band along each of its three edges that meet: a few thousand pixels; the
        // faces away from them as they were.
        EXPECT_GT(onModel.Darker, 2000);
        EXPECT_GT(onModel.Same, modelPixels / 2);
        EXPECT_EQ(off.Darker, 0) << "the background";
        EXPECT_EQ(Picture(scratch, scratch / "square.obj", occluded)
                      .CountDifferences(Picture(scratch, scratch / "square.obj", options)),
                  0)
            << "a flat square";
    }
}

TEST(ViewerEffectsTest, TheContactShadowDarkensTheGroundUnderACubeAndNothingFarFromIt) {
    const ScratchDirectory scratch;
    // From further off than the first view and higher, so that the ground about the cube shows; the
    // edges as they fall on the pixels, so that the cube's own are the same in both.
    const std::vector<std::string> options = {"--no-antialiasing", "--view=view r=7 phi=20 theta=25 pan=0,0 speed=0,0"};
    std::vector<std::string> shadowed = options;
    shadowed.push_back("--contact-shadow");
    const std::string cube = Models + "/PLY/cube.ply";
    const Image plain = Picture(scratch, cube, options);
    const Image shadow = Picture(scratch, cube, shadowed);
    const auto box = plain.BoundingBox(IsModel);
    ASSERT_TRUE(box.has_value());
    const auto model = [&](int x, int y) { return IsModel(plain.Pixel(x, y)); };
    // The ground in front of the cube's lowest edges: the band under its box's bottom.
    const auto under = [&](int x, int y) {
        return !model(x, y) && x >= box->x && x < box->x + box->width && y >= box->y + box->height * 3 / 4 &&
               y < box->y + box->height + 20;
    };
    // Beyond a fifth of the cube's size (about a third of its side in the unit sphere) from its box.
    const int reach = std::max(box->width, box->height) / 5;
    const auto far = [&](int x, int y) {
        return x < box->x - reach || x >= box->x + box->width + reach || y < box->y - reach ||
               y >= box->y + box->height + reach;
    };
    const TChange all = Compare(plain, shadow, [](int, int) { return true; });
    EXPECT_EQ(all.Lighter, 0);
    EXPECT_GT(Compare(plain, shadow, under).Darker, 500);
    EXPECT_EQ(Compare(plain, shadow, model).Darker, 0) << "the cube itself";
    const TChange beyond = Compare(plain, shadow, far);
    EXPECT_EQ(beyond.Darker, 0);
    EXPECT_GT(beyond.Same, 0);
}

TEST(ViewerEffectsTest, TheWindowShowsThePictureOfTheEffectsAndOAndSTakeThemAwayAndBack) {
    XProbe probe;
    Input input(probe);
    const std::string wuson = Models + "/PLY/Wuson.ply";
    const std::vector<std::string> options = {"--no-antialiasing", "--ambient-occlusion", "--contact-shadow"};
    std::vector<std::string> arguments = options;
    arguments.push_back(wuson);
    ChildProcess viewer(ViewerBinary(), arguments);
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("Wuson.ply \u2014", 0) == 0; }, 60s));
    const Image both = StillPicture(probe, window);
    const ScratchDirectory scratch;
    EXPECT_LE(Picture(scratch, wuson, options).CountDifferences(both, 8), 10) << "the picture is the window's";
    input.Focus(window);
    for (const KeySymbol key : {XK_o, XK_s}) {
        SCOPED_TRACE(key == XK_o ? "O" : "S");
        // Each key's frame awaited before the picture settles: under load a frame of the effects may
        // come later than a still picture's quiet.
        input.TapKey(key);
        ASSERT_TRUE(WaitUntil([&] { return CaptureWindow(probe, window).CountDifferences(both) > 0; }, 10s));
        const Image without = StillPicture(probe, window);
        EXPECT_GT(without.CountDifferences(both), key == XK_o ? 1000 : 100);
        input.TapKey(key);
        ASSERT_TRUE(WaitUntil([&] { return CaptureWindow(probe, window).CountDifferences(without) > 0; }, 10s));
        EXPECT_EQ(StillPicture(probe, window).CountDifferences(both), 0) << "back to the bit";
    }
    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

TEST(ViewerEffectsTest, ALargeModelAtRestWithTheEffectsIsTheSameToTheBitWithOrWithoutItsLightCopy) {
    // A bumpy sheet of 423,200 triangles, large enough for a light copy, standing on the ground; the
    // same notches of the wheel in both windows, then the picture once it has settled without the
    // light copy, and the one the view comes to rest at with it, which must be that one to the bit.
    const ScratchDirectory scratch;
    const std::string file = scratch / "sheet.ply";
    const int n = 460;
    WriteGridPly(file, n, n, [&](int i, int j) {
        const float x = -1 + 2.0f * i / n, y = -1 + 2.0f * j / n;
        return std::array<float, 3>{x, y, 0.15f * std::sin(9 * x) * std::sin(7 * y)};
    });
    XProbe probe;
    Input input(probe);
    std::vector<Image> pictures;
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "with the light copy" : "without");
        std::vector<std::string> arguments = {"--size=400x300", "--centre-zoom", "--ambient-occlusion",
                                              "--contact-shadow", file};
        if (!light) arguments.insert(arguments.begin(), "--no-light-mesh");
        ChildProcess viewer(ViewerBinary(), arguments);
        const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
        ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("sheet.ply \u2014", 0) == 0; }, 60s))
            << probe.Title(window);
        const Image framed = StillPicture(probe, window);
        input.MovePointer(window, {150, 150});
        for (int notch = 0; notch < 3; ++notch) {
            input.Click(window, {150, 150}, 4);
            std::this_thread::sleep_for(30ms);
        }
        input.Focus(window);
        input.TapKey(XK_v);
        ASSERT_TRUE(viewer.WaitForStdout("\n", 5s));
        if (!light) {
            pictures.push_back(StillPicture(probe, window, 2s));
        } else {
            Image now = CaptureWindow(probe, window);
            for (int tries = 0; tries < 200 && now.CountDifferences(pictures[0]) != 0; ++tries) {
                std::this_thread::sleep_for(100ms);
                now = CaptureWindow(probe, window);
            }
            pictures.push_back(std::move(now));
        }
        EXPECT_GT(pictures.back().CountDifferences(framed, 8), 500) << "the wheel zoomed it";
        input.SendDeleteWindow(window);
        EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
    }
    EXPECT_EQ(pictures[1].CountDifferences(pictures[0]), 0) << "at rest, the whole model as without the light copy";
}

TEST(ViewerEffectsTest, TheContactShadowFollowsTheModelThatItsAnimationMoves) {
    // A box that slides along x (by four times its side in two seconds), shown paused at its start with
    // the shadow; played until it stands well beside where it started, and paused there. The shadow is
    // what S takes away, and it lies under the box where it stands, not where it started.
    const ScratchDirectory scratch;
    const std::string box = scratch / "box.gltf";
    animated_gltf::Write(box, animated_gltf::MovingBox());
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--size=400x300", "--no-antialiasing", "--contact-shadow", box});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    const auto paused = [&] {
        return WaitUntil(
            [&] {
                const std::string title = probe.Title(window);
                const std::string end = ", paused";
                return title.size() > end.size() && title.compare(title.size() - end.size(), end.size(), end) == 0;
            },
            30s);
    };
    ASSERT_TRUE(paused()) << probe.Title(window);
    // The box's own pixels: lighter than the background (the shadow is darker).
    const auto lit = [](Rgb c) { return c.r + c.g + c.b > Background.r + Background.g + Background.b + 24; };
    const auto start = StillPicture(probe, window).BoundingBox(lit);
    ASSERT_TRUE(start.has_value());
    const double startMiddle = start->x + start->width / 2.0;
    input.Focus(window);
    input.TapKey(XK_space);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto now = CaptureWindow(probe, window).BoundingBox(lit);
            return now && now->x + now->width / 2.0 > startMiddle + 1.5 * start->width;
        },
        30s, 5ms));
    input.TapKey(XK_space);
    ASSERT_TRUE(paused());
    const Image shadowed = StillPicture(probe, window);
    input.TapKey(XK_s);
    ASSERT_TRUE(WaitUntil([&] { return CaptureWindow(probe, window).CountDifferences(shadowed) > 0; }, 10s));
    const Image plain = StillPicture(probe, window);
    const auto now = plain.BoundingBox(lit);
    ASSERT_TRUE(now.has_value());
    double darker = 0, across = 0;
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x) {
            const Rgb a = plain.Pixel(x, y), b = shadowed.Pixel(x, y);
            if (a.r + a.g + a.b - (b.r + b.g + b.b) <= 12) continue;
            ++darker;
            across += x;
        }
    ASSERT_GT(darker, 50);
    const double middle = now->x + now->width / 2.0;
    EXPECT_NEAR(across / darker, middle, now->width / 2.0) << "under the box where it stands, from " << startMiddle;
    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

}  // namespace
}  // namespace kadrix::testing
