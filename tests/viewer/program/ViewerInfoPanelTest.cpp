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

// The picture beside the panel's corner: the right half of the client area.
Image BesideThePanel(const Image& picture) {
    return picture.Part({picture.Width() / 2, 0, picture.Width() - picture.Width() / 2, picture.Height()});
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
    EXPECT_EQ(BesideThePanel(shown).CountDifferences(BesideThePanel(before)), 0);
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
    EXPECT_EQ(BesideThePanel(StillPicture(probe, window)).CountDifferences(BesideThePanel(without)), 0);
    input.Focus(window);
    input.TapKey(XK_i);
    EXPECT_EQ(StillPicture(probe, window).CountDifferences(without), 0) << "I takes the panel away";
    input.TapKey(XK_Escape);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

}  // namespace
}  // namespace kadrix::testing
