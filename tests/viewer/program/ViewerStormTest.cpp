// kadrix-view under a storm of what a window manager and a hand do at once: the window resized from
// outside between frames, wheel notches all over it (the wheel zooms toward the point under the
// cursor, read back from the depth buffer), Enter that maximises and restores it, R that frames it. It
// keeps running.
#include "Input.h"
#include "ViewerRun.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <random>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(ViewerStormTest, ResizesWheelAndKeysAtOnceLeaveItRunning) {
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {Models + "/PLY/Wuson.ply"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    input.Focus(window);
    std::mt19937 random(20261225);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 150 && viewer.Running(); ++round) {
        input.MovePointerOnScreen({between(0, 1279), between(0, 1023)});
        for (int notch = between(1, 3); notch > 0; --notch) {
            const int button = between(4, 5);
            input.PressButton(button);
            input.ReleaseButton(button);
        }
        // As a window manager does it, to the client window itself: the notches are still queued, and
        // the viewer reads them before it learns of the new size.
        if (round % 3 == 0) {
            XResizeWindow(probe.Connection(), window, between(60, 1200), between(60, 900));
            XSync(probe.Connection(), False);
        }
        // Enter maximises and restores through the window manager, R moves back to the framed view.
        input.TapKey(round % 4 == 3 ? XK_r : XK_Return);
    }
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(viewer.Running()) << viewer.Stderr();
    input.SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

}  // namespace
}  // namespace kadrix::testing
