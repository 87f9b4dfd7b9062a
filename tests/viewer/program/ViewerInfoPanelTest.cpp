// The information panel in kadrix-view's window: I shows it over the top-left corner of the picture
// and leaves the model as it was elsewhere; I again takes it away; --info-panel starts with it.
#include "Capture.h"
#include "Input.h"
#include "StillPicture.h"
#include "ViewerRun.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

// The pictures' differences beside the panel's corner (the right two fifths of the client area, and
// its lower half), and in that corner.
int DifferencesBesideThePanel(const Image& a, const Image& b) {
    const int w = a.Width(), h = a.Height(), x = w * 3 / 5, y = h / 2;
    return a.Part({x, 0, w - x, h}).CountDifferences(b.Part({x, 0, w - x, h})) +
           a.Part({0, y, x, h - y}).CountDifferences(b.Part({0, y, x, h - y}));
}
int DifferencesInTheCorner(const Image& a, const Image& b) {
    const int x = a.Width() * 3 / 5, y = a.Height() / 2;
    return a.Part({0, 0, x, y}).CountDifferences(b.Part({0, 0, x, y}));
}

TEST(ViewerInfoPanelTest, IShowsThePanelOverTheCornerAndTakesItAway) {
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--no-antialiasing", "--units=mm", Models + "/PLY/Wuson.ply"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    const Image before = StillPicture(probe, window);
    ASSERT_GT(before.CountPixels(IsModel), 1000);
    input.Focus(window);
    input.TapKey(XK_i);
    const Image shown = StillPicture(probe, window);
    EXPECT_EQ(DifferencesBesideThePanel(shown, before), 0);
    EXPECT_GT(DifferencesInTheCorner(shown, before), 500) << "the panel's lines are drawn";
    input.TapKey(XK_i);
    EXPECT_EQ(StillPicture(probe, window).CountDifferences(before), 0) << "I again takes the panel away";
    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

TEST(ViewerInfoPanelTest, ThePanelShownFromTheStartLeavesTheModelAsItIs) {
    XProbe probe;
    Input input(probe);
    ChildProcess plain(ViewerBinary(), {"--no-antialiasing", Models + "/PLY/Wuson.ply"});
    const WindowId plainWindow = probe.WaitForWindow({.pid = plain.Pid(), .title = std::nullopt});
    const Image without = StillPicture(probe, plainWindow);
    plain.Kill(SIGTERM);
    plain.WaitForExit(10s);
    ChildProcess viewer(ViewerBinary(), {"--no-antialiasing", "--info-panel", Models + "/PLY/Wuson.ply"});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    const Image shown = StillPicture(probe, window);
    EXPECT_EQ(DifferencesBesideThePanel(shown, without), 0);
    EXPECT_GT(DifferencesInTheCorner(shown, without), 500) << "the panel's lines are drawn";
    input.Focus(window);
    input.TapKey(XK_i);
    EXPECT_EQ(StillPicture(probe, window).CountDifferences(without), 0) << "I takes the panel away";
    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

}  // namespace
}  // namespace kadrix::testing
