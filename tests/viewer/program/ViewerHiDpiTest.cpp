// kadrix-view on a screen of 192 dots per inch: its window is as large as 870x500 pixels are at 96,
// unless --size says how many pixels it is to have.
#include "ViewerRun.h"
#include "XProbe.h"

#include <gtest/gtest.h>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

Rect ClientOf(const std::vector<std::string>& arguments) {
    const XProbe probe;
    ChildProcess viewer(ViewerBinary(), arguments);
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    return probe.ClientGeometry(window);
}

TEST(ViewerHiDpiTest, TheWindowGrowsWithTheScreensResolutionUnlessASizeIsGiven) {
    const Rect scaled = ClientOf({Models + "/PLY/Wuson.ply"});
    EXPECT_EQ(std::pair(scaled.width, scaled.height), std::pair(1740, 1000));
    const Rect given = ClientOf({"--size=400x300", Models + "/PLY/Wuson.ply"});
    EXPECT_EQ(std::pair(given.width, given.height), std::pair(400, 300));
}

}  // namespace
}  // namespace kadrix::testing
