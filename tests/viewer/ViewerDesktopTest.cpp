// kadrix-view on the desktop, under an EWMH window manager: F11 and --fullscreen fill the screen with the
// window and bring its size back, also after the user's own fullscreen through the window manager; the
// window's edges are smoothed as a picture's are.
#include "Capture.h"
#include "Input.h"
#include "PngFile.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(ViewerDesktopTest, F11AndTheOptionFillTheScreenAndBringTheSizeBack) {
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--fullscreen", Models + "/PLY/Wuson.ply"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    const Rect screen = probe.ScreenRect();
    const auto clientIs = [&](int width, int height) {
        return WaitUntil(
            [&] {
                const Rect client = probe.ClientGeometry(window);
                return client.width == width && client.height == height;
            },
            5s);
    };
    ASSERT_TRUE(clientIs(screen.width, screen.height)) << probe.Describe(window);
    const auto states = probe.States(window);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_FULLSCREEN"), states.end());
    // The model framed in the middle of the screen.
    ASSERT_TRUE(WaitUntil([&] { return CaptureWindow(probe, window).BoundingBox(IsModel).has_value(); }, 10s));
    const auto box = CaptureWindow(probe, window).BoundingBox(IsModel);
    EXPECT_NEAR(box->x + box->width / 2.0, screen.width / 2.0, screen.width * 0.08);

    input.Focus(window);
    input.TapKey(XK_F11);
    EXPECT_TRUE(clientIs(870, 500)) << "the size it was made with";
    input.TapKey(XK_F11);
    EXPECT_TRUE(clientIs(screen.width, screen.height));
    input.TapKey(XK_F11);
    ASSERT_TRUE(clientIs(870, 500));

    // The user's own fullscreen, through the window manager: F11 ends it.
    input.RequestFullscreen(window, true);
    ASSERT_TRUE(clientIs(screen.width, screen.height));
    input.Focus(window);
    input.TapKey(XK_F11);
    EXPECT_TRUE(clientIs(870, 500));

    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

// The picture once it has stopped changing.
Image StillPicture(const XProbe& probe, WindowId window) {
    Image last = CaptureWindow(probe, window);
    for (int tries = 0; tries < 40; ++tries) {
        std::this_thread::sleep_for(150ms);
        Image now = CaptureWindow(probe, window);
        if (now.CountDifferences(last) == 0) return now;
        last = std::move(now);
    }
    ADD_FAILURE() << "the picture did not settle";
    return last;
}

TEST(ViewerDesktopTest, TheWindowsEdgesAreSmoothedAsAPicturesAreAndAsTheyFallWithoutAntialiasing) {
    XProbe probe;
    const ScratchDirectory scratch;
    const std::string model = Models + "/PLY/Wuson.ply";
    for (const bool smoothed : {true, false}) {
        SCOPED_TRACE(smoothed ? "smoothed" : "as they fall");
        std::vector<std::string> arguments = {model};
        if (!smoothed) arguments.insert(arguments.begin(), "--no-antialiasing");
        ChildProcess viewer(ViewerBinary(), arguments);
        const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
        ASSERT_TRUE(WaitUntil([&] { return CaptureWindow(probe, window).BoundingBox(IsModel).has_value(); }, 10s));
        const Image shown = StillPicture(probe, window);
        Input(probe).SendDeleteWindow(window);
        EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();

        // The same framed view as pictures, smoothed by 4x multisampling or not.
        ASSERT_EQ(RunViewer({"-o", scratch / "smooth.png", model}).Status, ExitStatus::Exited(0));
        ASSERT_EQ(RunViewer({"--no-antialiasing", "-o", scratch / "plain.png", model}).Status, ExitStatus::Exited(0));
        const Image same = ReadPng(scratch / (smoothed ? "smooth.png" : "plain.png"));
        const Image other = ReadPng(scratch / (smoothed ? "plain.png" : "smooth.png"));
        // The window's samples are blended as nearly as the picture's framebuffer's (within 40 levels).
        EXPECT_LE(shown.CountDifferences(same, smoothed ? 40 : 8), 10);
        EXPECT_LT(2 * shown.CountDifferences(same, 8), shown.CountDifferences(other, 8));
        EXPECT_GT(shown.CountDifferences(other, 8), 500) << "the edges differ";
    }
}

}  // namespace
}  // namespace kadrix::testing
