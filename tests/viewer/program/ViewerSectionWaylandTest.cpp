// kadrix-view's section keys as a Wayland client on the test's own weston: C cuts the closed sphere
// and caps it, ] and Shift with the wheel move the plane, and the fourth C takes it off.
#include "PngFile.h"
#include "SectionModels.h"
#include "ViewerRun.h"
#include "WaitUntil.h"
#include "WestonInput.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

constexpr Rgb Cap{242, 140, 38};  // TSectionDrawing::CapColour

TEST(ViewerSectionWaylandTest, CCutsAndCapsBracketsAndShiftWheelMoveItAndTheFourthCTakesItOff) {
    const ScratchDirectory scratch;
    const std::string sphere = scratch / "sphere.ply";
    WriteSphere(sphere, {0, 0, 0}, 1);
    WestonInput input;
    ChildProcess viewer(ViewerBinary(), {"--no-antialiasing", "--size=400x300", sphere});
    std::optional<WestonView> view;
    ASSERT_TRUE(WaitUntil([&] { return (view = input.Find("sphere.ply \u2014")).has_value(); }, 20s))
        << viewer.Stderr();
    const std::string title = view->Title;
    // The window once two screenshots a while apart are the same (slow frames, under the sanitizers).
    const auto picture = [&] {
        const auto shot = [&] {
            return ReadPng(input.Screenshot()).Part({view->X, view->Y, view->Width, view->Height});
        };
        Image last = shot();
        for (int tries = 0; tries < 50; ++tries) {
            std::this_thread::sleep_for(200ms);
            Image now = shot();
            if (now.CountDifferences(last) == 0) return now;
            last = std::move(now);
        }
        ADD_FAILURE() << "the picture did not settle";
        return last;
    };
    const auto says = [&](const std::string& what) {
        return WaitUntil([&] { return input.Find(title + what).has_value(); }, 10s);
    };
    // The pointer where the wheel is turned from the first picture on, which shows it.
    input.Move(view->X + view->Width / 2, view->Y + view->Height / 2);
    const Image uncut = picture();
    EXPECT_EQ(uncut.CountPixels(Near(Cap, 3)), 0);

    input.Tap(KEY_C);
    ASSERT_TRUE(says(" \u2014 section x = 0")) << viewer.Stderr();
    const Image x0 = picture();
    EXPECT_GT(x0.CountPixels(Near(Cap, 3)), 1000) << "capped";
    for (int i = 0; i < 5; ++i) input.Tap(KEY_RIGHTBRACE);
    ASSERT_TRUE(says(" \u2014 section x = 0.2"));
    // A notch up with Shift held is a step on, and no zoom.
    input.Key(KEY_LEFTSHIFT, true);
    input.Axis(0, -10, -1);
    input.Key(KEY_LEFTSHIFT, false);
    ASSERT_TRUE(says(" \u2014 section x = 0.24"));
    const Image moved = picture();
    EXPECT_GT(moved.CountDifferences(x0, 8), 300);
    for (int i = 0; i < 3; ++i) input.Tap(KEY_C);
    ASSERT_TRUE(WaitUntil([&] { return input.Find(title) && input.Find(title)->Title == title; }, 10s));
    EXPECT_LT(picture().CountDifferences(uncut, 8), 10) << "the whole sphere again, as large as before";

    input.Tap(KEY_ESC);
    EXPECT_EQ(viewer.WaitForExit(10s), ExitStatus::Exited(0)) << viewer.Stderr();
}

}  // namespace
}  // namespace kadrix::testing
