// The wheel's zoom toward the cursor when the window was resized from outside (as a window manager
// does) after the last frame: X11 only, where another connection can resize a window.
#include "ViewTest.h"
#include "ZoomScene.h"
#include "XProbe.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cmath>

// A window manager may resize the window between a frame and the next message, and the form learns
// of it only from the configure event still on its way: a wheel notch at a point the window no longer
// has reads no depth there (it crashed Mesa's software driver), and one where it grew still zooms.
TEST_F(ViewTest, AWheelAfterTheWindowWasResizedBehindItsBackReadsOnlyInsideIt) {
    ProbeView& view = View();
    view.ZoomToCursor = true;
    view.Scene = DrawWall;
    view.SetCaption("resized view");
    view.SetClientWidth(1000);
    view.SetClientHeight(800);
    view.Show();
    RunLoopFor(100);
    view.RenderFrame();
    kadrix::testing::XProbe probe;
    const auto window = probe.WaitForWindow({.pid = getpid(), .title = "resized view"});
    const struct {
        int Width, Height;
    } sizes[] = {{4, 4}, {1000, 800}, {600, 500}, {1200, 900}};
    for (const auto& size : sizes) {
        XResizeWindow(probe.Connection(), window, size.Width, size.Height);
        XSync(probe.Connection(), False);
        const float distance = view.CameraR;
        // No event is handled in between: the form still takes itself to be as large as it drew.
        view.Send(winsys::WM_MOUSEWHEEL, Notch(-120), winsys::MakePointLParam(view.ClientWidth() - 1, 0));
        EXPECT_FLOAT_EQ(view.CameraR, distance * 0.9f) << size.Width << "x" << size.Height;
        EXPECT_TRUE(std::isfinite(view.PanX) && std::isfinite(view.PanY)) << size.Width << "x" << size.Height;
        RunLoopFor(50);
        view.RenderFrame();
    }
}
