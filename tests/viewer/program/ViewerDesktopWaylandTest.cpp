// kadrix-view on the desktop as a Wayland client, on the test's own weston: F11 and --fullscreen fill the
// output with the window and bring its size back, also after the user's own fullscreen; the window's
// edges are smoothed as a picture's are; files dragged onto it from another client (the suite's drag
// source, as a file manager) are opened as if given on the command line.
#include "DragSource.h"
#include "PngFile.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "WestonInput.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <filesystem>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(ViewerDesktopWaylandTest, F11AndTheOptionFillTheOutputAndBringTheSizeBack) {
    WestonInput input;
    ChildProcess viewer(ViewerBinary(), {"--fullscreen", Models + "/PLY/Wuson.ply"});
    const auto sizeIs = [&](int width, int height) {
        return WaitUntil(
            [&] {
                const auto view = input.Find("Wuson.ply");
                return view && view->Width == width && view->Height == height;
            },
            10s);
    };
    // The whole of the headless output, without libdecor's title bar.
    ASSERT_TRUE(sizeIs(1280, 800)) << viewer.Stderr();
    const auto key = [&](int code) {
        std::this_thread::sleep_for(100ms);  // the keyboard's focus on the window
        input.Tap(code);
    };
    key(KEY_F11);
    EXPECT_TRUE(sizeIs(870, 500)) << "the client size it was made with";
    key(KEY_F11);
    EXPECT_TRUE(sizeIs(1280, 800));
    key(KEY_F11);
    ASSERT_TRUE(sizeIs(870, 500));

    // The user's own, through the compositor: F11 ends it.
    ASSERT_TRUE(input.Fullscreen("Wuson.ply", true));
    ASSERT_TRUE(sizeIs(1280, 800));
    key(KEY_F11);
    EXPECT_TRUE(sizeIs(870, 500));

    input.Tap(KEY_ESC);
    const auto status = viewer.WaitForExit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::Exited(0)) << viewer.Stderr();
}

TEST(ViewerDesktopWaylandTest, TheWindowsEdgesAreSmoothedAsAPicturesAreAndAsTheyFallWithoutAntialiasing) {
    WestonInput input;
    const ScratchDirectory scratch;
    const std::string model = Models + "/PLY/Wuson.ply";
    // One view for the window and the pictures, from the distance at which the model's bounding sphere
    // fills the window, as this test's bounds were set for: framed by what it covers, the model fills
    // the window, with more edges for the smoothing to differ at.
    const std::string view = "--view=view r=5.6 phi=0 theta=0 pan=0,0 speed=0,0";
    ASSERT_EQ(RunViewer({view, "-o", scratch / "smooth.png", model}).Status, ExitStatus::Exited(0));
    ASSERT_EQ(RunViewer({view, "--no-antialiasing", "-o", scratch / "plain.png", model}).Status, ExitStatus::Exited(0));
    for (const bool smoothed : {true, false}) {
        SCOPED_TRACE(smoothed ? "smoothed" : "as they fall");
        std::vector<std::string> arguments = {view, model};
        if (!smoothed) arguments.insert(arguments.begin(), "--no-antialiasing");
        ChildProcess viewer(ViewerBinary(), arguments);
        std::optional<WestonView> view;
        ASSERT_TRUE(WaitUntil([&] { return (view = input.Find("Wuson.ply")).has_value(); }, 20s)) << viewer.Stderr();
        std::this_thread::sleep_for(500ms);
        const Image shown = ReadPng(input.Screenshot()).Part({view->X, view->Y, view->Width, view->Height});
        input.Tap(KEY_ESC);
        EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();

        const Image same = ReadPng(scratch / (smoothed ? "smooth.png" : "plain.png"));
        const Image other = ReadPng(scratch / (smoothed ? "plain.png" : "smooth.png"));
        EXPECT_LE(shown.CountDifferences(same, smoothed ? 40 : 8), 10);
        EXPECT_LT(2 * shown.CountDifferences(same, 8), shown.CountDifferences(other, 8));
        EXPECT_GT(shown.CountDifferences(other, 8), 500) << "the edges differ";
    }
}

TEST(ViewerDesktopWaylandTest, FilesDroppedOnTheWindowOpenAsIfGivenOnTheCommandLine) {
    const ScratchDirectory scratch;
    std::filesystem::copy_file(Models + "/PLY/cube.ply", scratch / "cube.ply");
    std::filesystem::create_directory(scratch / "more");
    std::filesystem::copy_file(Models + "/PLY/Wuson.ply", scratch / "more/1-wuson.ply");
    std::filesystem::copy_file(Models + "/OFF/Wuson.off", scratch / "more/2-wuson.off");
    WestonInput input;
    ChildProcess viewer(ViewerBinary(), {scratch / "cube.ply"});
    const auto titled = [&](const std::string& start) {
        return WaitUntil([&] { return input.Find(start).has_value(); }, 20s);
    };
    ASSERT_TRUE(titled("cube.ply \u2014 24 vertices")) << viewer.Stderr();

    // A folder, dragged from the source's window to the viewer's and dropped there.
    ChildProcess source(WAYLAND_DRAG_SOURCE, {"file://" + scratch.Path() + "/more"});
    std::optional<WestonView> from;
    ASSERT_TRUE(WaitUntil([&] { return (from = input.Find("kadrix drag source")).has_value(); }, 10s));
    const WestonView to = *input.Find("cube.ply");
    ASSERT_TRUE(StartDragFromSource(input, source, *from)) << source.Stdout();
    for (int step = 1; step <= 5; ++step) {
        input.Move(from->X + 100 + (to.X + 300 - from->X - 100) * step / 5,
                   from->Y + 100 + (to.Y + 200 - from->Y - 100) * step / 5);
        std::this_thread::sleep_for(30ms);
    }
    input.Button(BTN_LEFT, false);
    EXPECT_EQ(source.WaitForExit(10s), ExitStatus::Exited(0)) << source.Stdout();
    EXPECT_NE(source.Stdout().find("finished"), std::string::npos) << source.Stdout();
    EXPECT_TRUE(titled("1-wuson.ply \u2014 11,184 vertices, 3,732 triangles (1 of 2)")) << viewer.Stderr();

    // The press in the source's window gave it the keyboard: a click gives it back.
    input.Click(to.X + 300, to.Y + 200, BTN_LEFT);
    std::this_thread::sleep_for(100ms);
    input.Tap(KEY_ESC);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

}  // namespace
}  // namespace kadrix::testing
