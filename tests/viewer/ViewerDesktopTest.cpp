// kadrix-view on the desktop, under an EWMH window manager: F11 and --fullscreen fill the screen with the
// window and bring its size back, also after the user's own fullscreen through the window manager.
#include "Capture.h"
#include "Input.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>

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

}  // namespace
}  // namespace kadrix::testing
