// Picking on a screen of 192 dots per inch: the click lands where it is on the model, and the mark
// is twice as large in pixels as at 96, so that it shows as large to the eye.
#include "Capture.h"
#include "Input.h"
#include "PickedBox.h"
#include "StillPicture.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <gtest/gtest.h>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(ViewerPickingHiDpiTest, TheMarkIsAsLargeToTheEyeAndThePickWhereTheClickIs) {
    const ScratchDirectory scratch;
    const std::string file = scratch / "box.ply";
    WriteBoxPly(file);
    XProbe probe;
    Input input(probe);
    ChildProcess viewer(ViewerBinary(), {"--size=800x600", "--no-antialiasing", FaceOnView, file});
    const WindowId window = probe.WaitForWindow({.pid = viewer.Pid(), .title = std::nullopt});
    ASSERT_TRUE(WaitUntil([&] { return probe.Title(window).rfind("box.ply \u2014", 0) == 0; }, 60s));
    const std::optional<Rect> face = StillPicture(probe, window).BoundingBox(IsModel);
    ASSERT_TRUE(face.has_value());
    const int x = face->x + face->width / 3, y = face->y + face->height / 3;
    input.Click(window, {x, y});
    ASSERT_TRUE(viewer.WaitForStdout("\n", 10s)) << viewer.Stderr();
    ExpectOnFace(NumbersOf(viewer.Stdout(), "pick 1: "), *face, x, y);
    // 14 pixels across in its dark rim of 22, where 96 dots per inch have 7 in 11.
    const Image marked = StillPicture(probe, window);
    EXPECT_GE(MarkPixelsNear(marked, x, y, 12), 12 * 12);
    // Its number stands clear of it, twice as far as at 96 dots per inch.
    EXPECT_LE(MarkPixelsNear(marked, x, y, 15), 16 * 16);
    input.SendDeleteWindow(window);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0));
}

}  // namespace
}  // namespace kadrix::testing
