// kadrix-view's window, driven from outside: its caption and class, the framed model in it, a drag
// that turns it, R that brings the framed view back, the next file framed still whatever moved the
// view before, and Esc that ends the program.
#include "Capture.h"
#include "GridPly.h"
#include "Input.h"
#include "PngFile.h"
#include "ProcessorTime.h"
#include "StillPicture.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(ViewerWindowTest, ShowsTheFramedModelTurnsItAndComesBack) {
    XProbe probe;
    Input input(probe);
    // Its edges as they fall on the pixels, as those of the picture it is compared with below.
    ChildProcess viewer(ViewerBinary(), {"--no-antialiasing", Models + "/PLY/Wuson.ply"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    // With the file's place among the models of its folder, which Right and Left step through.
    EXPECT_EQ(probe.Title(window).rfind("Wuson.ply \u2014 11,184 vertices, 3,732 triangles (1 of ", 0), 0u)
        << probe.Title(window);
    EXPECT_EQ(probe.Class(window), (WindowClass{"kadrix-view", "Kadrix-view"}));
    const Rect client = probe.ClientGeometry(window);
    EXPECT_EQ(client.width, 870);
    EXPECT_EQ(client.height, 500);

    const Image framed = StillPicture(probe, window);
    const auto box = framed.BoundingBox(IsModel);
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->x + box->width / 2.0, 435, 870 * 0.08);
    EXPECT_NEAR(box->y + box->height / 2.0, 250, 500 * 0.08);
    // It does not turn by itself.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(CaptureWindow(probe, window).CountDifferences(framed), 0);

    // A slow left drag (no spin left after it) turns the model a quarter round: its side shows.
    input.Drag(window, {{300, 250}, {340, 250}, {380, 250}, {420, 250}, {420, 250}}, 1, 100ms);
    std::this_thread::sleep_for(300ms);
    const Image turned = StillPicture(probe, window);
    EXPECT_GT(turned.CountDifferences(framed, 8), 2000);

    // V prints the view; the picture of that view comes back with --view.
    input.Focus(window);
    input.TapKey(XK_v);
    ASSERT_TRUE(viewer.WaitForStdout("\n", 5s));
    const std::string view = viewer.Stdout().substr(0, viewer.Stdout().find('\n'));
    EXPECT_EQ(view.rfind("view r=", 0), 0u) << view;
    const ScratchDirectory scratch;
    const ViewerResult again =
        RunViewer({"--view=" + view, "--no-antialiasing", "-o", scratch / "again.png", Models + "/PLY/Wuson.ply"});
    ASSERT_EQ(again.Status, ExitStatus::Exited(0)) << again.Stderr;
    EXPECT_LE(ReadPng(scratch / "again.png").CountDifferences(turned, 8), 10) << "the same picture";

    input.TapKey(XK_r);
    const Image back = StillPicture(probe, window);
    EXPECT_LT(back.CountDifferences(framed, 8), 50) << "R brings back the framed view";

    // W shows the wireframe, and W again the surface.
    input.TapKey(XK_w);
    const Image wireframe = StillPicture(probe, window);
    EXPECT_LT(wireframe.CountPixels(IsModel), back.CountPixels(IsModel) * 0.8);
    input.TapKey(XK_w);
    EXPECT_LT(StillPicture(probe, window).CountDifferences(back, 8), 50);

    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

// A bumpy sheet of 2 * n * n triangles as a binary PLY file: large enough for a light copy.
void WriteBumpySheet(const std::string& path, int n) {
    WriteGridPly(path, n, n, [&](int i, int j) {
        const float x = -1 + 2.0f * i / n, y = -1 + 2.0f * j / n;
        return std::array<float, 3>{x, y, 0.15f * std::sin(9 * x) * std::sin(7 * y)};
    });
}

TEST(ViewerWindowTest, ALargeModelAtRestIsTheSameToTheBitWithOrWithoutItsLightCopy) {
    // The same moves in both, notches of the wheel about the middle (no spin after them, however slow
    // the frames; the same zoom whatever the depth under the pointer). Without the light copy first,
    // the picture once it has settled; with it, the picture the view comes to rest at, which must be
    // that one to the bit (a frame of the light copy may stand for a while where frames are slow, as
    // under the sanitizers).
    const ScratchDirectory scratch;
    const std::string file = scratch / "sheet.ply";
    WriteBumpySheet(file, 460);  // 423,200 triangles
    XProbe probe;
    Input input(probe);
    std::vector<Image> pictures;
    std::vector<std::string> views;
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "with the light copy" : "without");
        std::vector<std::string> arguments = {"--size=400x300", "--centre-zoom", file};
        if (!light) arguments.insert(arguments.begin(), "--no-light-mesh");
        ChildProcess viewer(ViewerBinary(), arguments);
        const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
        // The window shows before the model is read (slowly, under the sanitizers): the notches are
        // for the model, once its caption says it is there.
        ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("sheet.ply \u2014", 0) == 0; }, 60s))
            << probe.Title(window);
        const Image framed = StillPicture(probe, window);
        input.MovePointer(window, {150, 150});
        for (int notch = 0; notch < 3; ++notch) {
            input.Click(window, {150, 150}, 4);
            std::this_thread::sleep_for(30ms);
        }
        // The view the notches led to; printed once they have been handled, as the key comes after them.
        input.Focus(window);
        input.TapKey(XK_v);
        ASSERT_TRUE(viewer.WaitForStdout("\n", 5s));
        views.push_back(viewer.Stdout());
        if (!light) {
            // A frame of the whole model may take over a second under the sanitizers.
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
    EXPECT_EQ(views[0], views[1]) << "the same moves";
    EXPECT_EQ(pictures[1].CountDifferences(pictures[0]), 0) << "at rest, the whole model as without the light copy";
}

TEST(ViewerWindowTest, AShowsAllOfAModelWithAStrayVertexAndRTheBulkAgain) {
    // A square of many vertices, and one triangle reaching 5000 units out.
    const ScratchDirectory scratch;
    {
        std::ofstream obj(scratch / "stray.obj");
        for (int j = 0; j <= 10; ++j)
            for (int i = 0; i <= 10; ++i) obj << "v " << i / 10.0 << " " << j / 10.0 << " 0\n";
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i) obj << "f " << j * 11 + i + 1 << " " << j * 11 + i + 2 << " " << j * 11 + i + 13 << "\n";
        obj << "v 5000 0 0\nf 1 12 122\n";
    }
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--size=400x300", "--reduce-motion", scratch / "stray.obj"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    EXPECT_GT(StillPicture(probe, window).CountPixels(IsModel), 400 * 300 / 10) << "the square fills the window";
    input.Focus(window);
    // The camera's distance after each key, from the view V prints.
    const auto distance = [&](KeySymbol key) {
        const std::string before = viewer.Stdout();
        const auto printed = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        if (key != 0) input.TapKey(key);
        input.TapKey(XK_v);
        EXPECT_TRUE(WaitUntil([&] {
            const std::string out = viewer.Stdout();
            return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) > printed;
        }, 5s));
        const std::string out = viewer.Stdout();
        const std::size_t line = out.rfind("view r=");
        return std::stod(out.substr(line + 7));
    };
    const double framed = distance(0);
    EXPECT_GT(distance(XK_a), 1000 * framed) << "A reaches the stray vertex";
    EXPECT_DOUBLE_EQ(distance(XK_r), framed) << "R frames the square again";
    input.SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

TEST(ViewerWindowTest, SpinKeepsTheModelTurning) {
    XProbe probe;
    ChildProcess viewer(ViewerBinary(), {"--spin", "--size=400x300", Models + "/OBJ/spider.obj"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    EXPECT_EQ(probe.ClientGeometry(window).width, 400);
    std::this_thread::sleep_for(300ms);
    const Image first = CaptureWindow(probe, window);
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(CaptureWindow(probe, window).CountDifferences(first, 8), 200);
    Input(probe).SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

TEST(ViewerWindowTest, TheNextFileIsFramedStillWhateverMovedTheViewBefore) {
    // A floor, framed from above, and an upright sheet, framed face on: the step from one to the other
    // changes the framed view.
    const ScratchDirectory scratch;
    const std::string floor = scratch / "a-floor.ply", sheet = scratch / "b-sheet.ply";
    WriteGridPly(floor, 20, 20, [](int i, int j) { return std::array<float, 3>{i / 10.0f - 1, 0, j / 10.0f - 1}; });
    WriteBumpySheet(sheet, 20);
    const struct {
        const char* What;
        std::vector<std::string> Options;
        bool FastDrag;  // released while it moves, so that it keeps turning
        bool Reset;     // R, whose move back to the framed view is under way at the step
    } cases[] = {
        {"a released drag", {}, true, false},
        {"--spin", {"--spin"}, false, false},
        {"R's move back to the framed view", {}, false, true},
    };
    XProbe probe;
    Input input(probe);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> arguments = c.Options;
        arguments.insert(arguments.end(), {"--size=400x300", floor, sheet});
        ChildProcess viewer(ViewerBinary(), arguments);
        const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
        ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("a-floor.ply \u2014", 0) == 0; }, 60s));
        input.Focus(window);
        // Each view V prints, once it has been printed.
        std::size_t printed = 0;
        const auto printedView = [&] {
            input.TapKey(XK_v);
            EXPECT_TRUE(WaitUntil([&] {
                const std::string out = viewer.Stdout();
                return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) > printed;
            }, 10s));
            ++printed;
            const std::string out = viewer.Stdout();
            const std::size_t end = out.rfind('\n'), before = end == 0 ? std::string::npos : out.rfind('\n', end - 1);
            const std::size_t start = before == std::string::npos ? 0 : before + 1;
            return out.substr(start, end - start);
        };
        if (c.FastDrag || c.Reset) {
            const std::string framed = printedView();
            EXPECT_NE(framed.find(" phi=0 theta=90 pan=0,0 speed=0,0"), std::string::npos) << framed << ": from above";
            const int step = c.FastDrag ? 30 : 0;
            input.Drag(window, {{100, 150}, {140, 150}, {180, 150}, {180 + step, 150}, {180 + 2 * step, 150}}, 1,
                       c.FastDrag ? 10ms : 100ms);
            ASSERT_NE(printedView(), framed) << "the drag turned the view";
        }
        if (c.FastDrag) {
            const std::string released = printedView();
            std::this_thread::sleep_for(100ms);
            ASSERT_NE(printedView(), released) << "it keeps turning";
        }
        if (c.Reset) input.TapKey(XK_r);
        input.TapKey(XK_Right);
        ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("b-sheet.ply \u2014", 0) == 0; }, 60s))
            << probe.Title(window);
        std::this_thread::sleep_for(400ms);  // past R's move and the light copy's rest
        const std::string stepped = printedView();
        EXPECT_NE(stepped.find(" phi=0 theta=0 pan=0,0 speed=0,0"), std::string::npos) << stepped << ": face on";
        const double used = ProcessorSeconds(viewer.Pid());
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(printedView(), stepped) << "the view stays still";
        EXPECT_LT(ProcessorSeconds(viewer.Pid()) - used, 0.05) << "no frames drawn while nothing moves";
        input.SendDeleteWindow(window);
        EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
    }
}

}  // namespace
}  // namespace kadrix::testing
