// kadrix-view on the desktop as a Wayland client, on the test's own weston: F11 and --fullscreen fill the
// output with the window and bring its size back, also after the user's own fullscreen.
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "WestonInput.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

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

}  // namespace
}  // namespace kadrix::testing
