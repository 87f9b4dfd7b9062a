// kadrix-view's text over the picture and F12's picture as a Wayland client on an output of scale 2:
// the picture has the buffer's pixels, and the text in it is rasterised at twice the size.
#include "PngFile.h"
#include "ScratchDirectory.h"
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

bool IsText(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

TEST(ViewerInspectWaylandTest, F12OnAnOutputOfScaleTwoHasTheBuffersPixelsAndTextOfTwiceTheSize) {
    const ScratchDirectory scratch;
    WestonInput input;
    ChildProcess viewer(ViewerBinary(), {"--screenshot-name=" + (scratch / "%f.png"), Models + "/PLY/Wuson.ply"});
    std::optional<WestonView> view;
    ASSERT_TRUE(WaitUntil([&] { return (view = input.Find("Wuson.ply")).has_value(); }, 20s)) << viewer.Stderr();
    std::this_thread::sleep_for(500ms);
    input.Tap(KEY_1);
    std::this_thread::sleep_for(800ms);  // the move to the front view, 300 ms
    input.Tap(KEY_F12);
    const std::string picture = scratch / "Wuson.png";
    ASSERT_TRUE(WaitUntil([&] { return viewer.Stderr().find(" is in ") != std::string::npos; }, 20s))
        << viewer.Stderr();
    EXPECT_EQ(viewer.Stderr(), "kadrix-view: the window's picture (1740x1000) is in " + picture + "\n");
    const Image written = ReadPng(picture);
    EXPECT_EQ(written.Width(), 1740);
    EXPECT_EQ(written.Height(), 1000);
    // "Front (perspective)" in the top left corner: at 96 dots per inch its glyphs, parentheses
    // included, are about 13 pixels high; here twice that.
    const auto text = written.Part({0, 0, 600, 120}).BoundingBox(IsText);
    ASSERT_TRUE(text.has_value());
    EXPECT_GE(text->height, 24);
    EXPECT_LE(text->height, 34);
    EXPECT_GE(text->x, 16 + 6);
    EXPECT_GT(text->width, 2 * 100);
    input.Tap(KEY_ESC);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

}  // namespace
}  // namespace kadrix::testing
