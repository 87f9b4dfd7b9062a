// The demo program driven from outside like a person would: its window, its picture, the window keys,
// the About box, the mouse camera and the cube keys.
#include "DemoSession.h"

#include <X11/keysym.h>

namespace kadrix::testing {
namespace {

// The title is tested by its beginning and for Mesa somewhere in it, because the version between
// them varies. The geometry is that of the form's description, here measured from outside.
TEST_F(DemoSession, OpensItsWindowWithTheOpenGLVersionInTheTitle) {
    EXPECT_EQ(probe_.Title(Window()).rfind("Kadrix, OpenGL ", 0), 0u) << probe_.Title(Window());
    EXPECT_NE(probe_.Title(Window()).find("Mesa"), std::string::npos);
    EXPECT_EQ(probe_.OuterGeometry(Window()), (Rect{193, 169, 870, 500}));
    ASSERT_TRUE(probe_.Class(Window()).has_value());
    EXPECT_EQ(probe_.Class(Window()), (WindowClass{"kadrix-demo", "Kadrix-demo"}));
    EXPECT_EQ(probe_.Pid(Window()), demo_->Pid());
}

// Starts its own process instead of using the session, because the variable has to be in the
// environment before the program starts. Only the instance name follows it; the class name stays
// the same.
TEST(DemoClassTest, RESOURCE_NAMEGivesTheInstanceName) {
    XProbe probe;
    ChildProcess demo(DemoBinary(), {}, {{"RESOURCE_NAME", "cube-viewer"}});
    // The window is looked up by process id alone, so another demo on the same display would not
    // be mistaken for this one.
    const WindowId window = probe.WaitForWindow({.pid = demo.Pid(), .title = std::nullopt});
    EXPECT_EQ(probe.Class(window), (WindowClass{"cube-viewer", "Kadrix-demo"}));
}

TEST_F(DemoSession, ShowsTheLitCubeOnBlackAndKeepsTurning) {
    const Image first = Picture();
    EXPECT_TRUE(IsBlack(first.Pixel(2, 2)));
    EXPECT_TRUE(IsBlack(first.Pixel(first.Width() - 3, first.Height() - 3)));
    const auto cube = first.BoundingBox([](Rgb c) { return !IsBlack(c); });
    ASSERT_TRUE(cube.has_value());
    // The cube is turning, so its outline is not known exactly. It must cover the 40 by 40 square
    // at the centre and stay narrower than half the picture, which holds at any angle.
    EXPECT_TRUE(cube->Contains({first.Width() / 2 - 20, first.Height() / 2 - 20, 40, 40})) << *cube;
    EXPECT_LT(cube->width, first.Width() / 2) << "the cube of half-edge 1 at distance 10";
    EXPECT_GT(first.CountPixels([](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 1000)
        << "faces towards the light are near white";
    // No input is sent between the two pictures, so a difference can come only from the program's
    // own timers.
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(Picture().CountDifferences(first), 100) << "the view turns on its own";
}

TEST_F(DemoSession, ClosingThroughTheWindowManagerEndsWithStatusZero) {
    input_.SendDeleteWindow(Window());
    EXPECT_EQ(WaitForExit(), ExitStatus::Exited(0));
    EXPECT_EQ(demo_->Stderr(), "");
}

// Unlike a close request, this gives the program no say: the window is simply gone, and the
// program has to notice and end its loop.
TEST_F(DemoSession, AWindowDestroyedByAnotherClientEndsTheProgramWithStatusZero) {
    input_.DestroyWindow(Window());
    EXPECT_EQ(WaitForExit(), ExitStatus::Exited(0)) << "the program runs on without its window";
    EXPECT_EQ(demo_->Stderr(), "");
}

TEST_F(DemoSession, AnAboutBoxDestroyedByAnotherClientLeavesTheProgramGoingOn) {
    const WindowId box = OpenAboutBox();
    input_.DestroyWindow(box);
    // Leaves time for the program to handle the loss of the box, so that a crash or an exit would
    // show in the next check.
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(demo_->Running()) << demo_->Stderr();
    const Image before = Picture();
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(Picture().CountDifferences(before), 100) << "the view turns on";
    // Esc also proves that the main window takes keys again, although the box was never answered.
    Tap(XK_Escape);
    EXPECT_EQ(WaitForExit(), ExitStatus::Exited(0));
    EXPECT_EQ(demo_->Stderr(), "") << "the box's end is no protocol error";
}

TEST_F(DemoSession, TheCubesOwnSpinGoesOnUnderTheAboutBox) {
    // The view's own turning is stopped first; otherwise it would change the picture and hide a
    // Timer1 that stood still.
    StopTheSpin();
    Tap(XK_q);
    const WindowId box = OpenAboutBox();
    const Image before = Picture();
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(Picture().CountDifferences(before), 100) << "Timer1 stood still under the box";
    EXPECT_TRUE(AnswerBox(box));
}

// The request must be dropped, not put off: the check after the box is answered would catch a
// close that had merely been waiting.
TEST_F(DemoSession, ACloseRequestUnderTheAboutBoxIsIgnored) {
    const WindowId box = OpenAboutBox();
    input_.SendDeleteWindow(Window());
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(AnswerBox(box));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(demo_->Running()) << "the owner under its box cannot be closed";
    Tap(XK_Escape);
    EXPECT_EQ(WaitForExit(), ExitStatus::Exited(0));
}

TEST_F(DemoSession, EscEndsTheProgramWithStatusZero) {
    Tap(XK_Escape);
    EXPECT_EQ(WaitForExit(), ExitStatus::Exited(0));
}

TEST_F(DemoSession, F1ShowsTheAboutBoxWhileTheSpinGoesOn) {
    const WindowId box = OpenAboutBox();
    // The box must name the main window as its owner, which is what lets a window manager keep it
    // above that window.
    EXPECT_EQ(probe_.TransientFor(box), Window());
    const Image before = Picture();
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(Picture().CountDifferences(before), 100) << "the view keeps turning under the box";
    EXPECT_TRUE(AnswerBox(box));
    Tap(XK_Escape);
    EXPECT_EQ(WaitForExit(), ExitStatus::Exited(0));
}

// A window manager applies size changes in its own time, so both states are polled for up to 5
// seconds. Maximised means covering the screen, since the outer frame may reach past its edges.
TEST_F(DemoSession, EnterMaximisesAndEnterAgainRestores) {
    Tap(XK_Return);
    const Rect screen = probe_.ScreenRect();
    EXPECT_TRUE(WaitUntil([&] { return probe_.OuterGeometry(Window()).Contains(screen); }, 5s))
        << probe_.Describe(Window());
    Tap(XK_Return);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return probe_.OuterGeometry(Window()) == Rect{193, 169, 870, 500};
        },
        5s))
        << probe_.Describe(Window());
}

// Any burst of Enter presses, all at once or at key-repeat pace, ends in the state its parity says,
// and the next Enter still toggles.
TEST_F(DemoSession, EnterPressesEndInTheStateTheirParitySays) {
    const Rect normal{193, 169, 870, 500};
    // Settled: the same geometry at every look for 750 ms. Looks further apart could each catch the
    // same state of a window that still toggles through a backlog of presses.
    const auto settled = [&] {
        Rect last = probe_.OuterGeometry(Window());
        auto since = std::chrono::steady_clock::now();
        // The deadline is fixed at the start, while since moves with each change, so a window that
        // never stops toggling ends the wait after 20 seconds.
        const auto deadline = since + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(25ms);
            const Rect now = probe_.OuterGeometry(Window());
            if (now != last) {
                last = now;
                // Each change starts the 750 ms of quiet anew.
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >= 750ms) {
                return now;
            }
        }
        // Records a failure without leaving the lambda, which still has to return a Rect for the
        // comparison that follows.
        ADD_FAILURE() << "the window did not settle";
        return last;
    };
    Tap(XK_Return, 2);
    EXPECT_EQ(settled(), normal) << "two presses at once";
    // Twenty presses 40 ms apart take at least 800 ms, so some may arrive while an earlier change
    // is still being carried out. An even number must leave the window as it was.
    for (int i = 0; i < 20; ++i) {
        input_.TapKey(XK_Return);
        std::this_thread::sleep_for(40ms);
    }
    EXPECT_EQ(settled(), normal) << "twenty presses at key-repeat pace";
    Tap(XK_Return);
    const Rect screen = probe_.ScreenRect();
    EXPECT_TRUE(WaitUntil([&] { return probe_.OuterGeometry(Window()).Contains(screen); }, 5s))
        << "the next press maximises: " << probe_.Describe(Window());
}

// Here the program did not cause the change itself. It has to learn the state from the window
// manager, or Enter would maximise again instead of restoring.
TEST_F(DemoSession, AfterAMaximiseThroughTheWindowManagerEnterRestores) {
    // The request is carried out by the window manager, so without one nothing would happen.
    if (!probe_.WindowManagerName()) GTEST_SKIP() << "needs a window manager";
    input_.RequestMaximise(Window());
    const Rect screen = probe_.ScreenRect();
    ASSERT_TRUE(WaitUntil([&] { return probe_.OuterGeometry(Window()).Contains(screen); }, 5s))
        << probe_.Describe(Window());
    Tap(XK_Return);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return probe_.OuterGeometry(Window()) == Rect{193, 169, 870, 500};
        },
        5s))
        << "the view knew it was maximised: " << probe_.Describe(Window());
}

// Once stopped, the picture must match to the pixel; even a slow remaining turn would show up.
TEST_F(DemoSession, ARightClickStopsTheSpin) {
    StopTheSpin();
    const Image first = StillPicture();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Picture().CountDifferences(first), 0);
}

// The spin is stopped because the area a cube covers changes as it turns, which would blur the
// comparison of pixel counts.
TEST_F(DemoSession, TheWheelTurnedAwayShrinksTheCube) {
    StopTheSpin();
    const int before = CubePixels(StillPicture());
    input_.MovePointer(Window(), {400, 250});
    for (int i = 0; i < 3; ++i) {
        // X11 reports the wheel as buttons: one notch away from the user is a press and release of
        // button 4. The pointer was placed over the window so that the notches reach it.
        input_.PressButton(4);
        input_.ReleaseButton(4);
    }
    const int after = CubePixels(StillPicture());
    // Three notches must take off more than a tenth: from 10000 pixels to below 9000. The check
    // against 0 rules out a cube that has vanished.
    EXPECT_LT(after, before * 0.9) << before << " -> " << after;
    EXPECT_GT(after, 0);
}

TEST_F(DemoSession, ALeftDragTurnsThePictureAndReleasedInMotionKeepsTurning) {
    StopTheSpin();
    const Image still = StillPicture();
    std::vector<Point> path;
    // The path has 21 points, from 300 to 500, sent 10 ms apart. The button is released with no
    // pause at the end, so the view still has speed to go on with.
    for (int x = 300; x <= 500; x += 10) path.push_back({x, 250});
    input_.Drag(Window(), path, 1, 10ms);
    const Image afterRelease = Picture();
    EXPECT_GT(afterRelease.CountDifferences(still), 100) << "the drag turned the view";
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(Picture().CountDifferences(afterRelease), 100) << "and the view goes on turning";
}

TEST_F(DemoSession, LeftThenRightGivesBackTheSamePicture) {
    StopTheSpin();
    const Image before = StillPicture();
    Tap(XK_Left);
    EXPECT_GT(StillPicture().CountDifferences(before), 100) << "Left turned the cube";
    Tap(XK_Right);
    // An exact match is fair: the two keys turn by -3 and +3 degrees, and floats bring that back
    // to precisely the starting angle.
    EXPECT_EQ(StillPicture().CountDifferences(before), 0);
}

// With the view's turning stopped, the cube's own spin is the only movement left, so no difference
// at all is allowed after the second Q.
TEST_F(DemoSession, QStartsAndStopsTheCubesOwnSpin) {
    StopTheSpin();
    Tap(XK_q);
    const Image spinning = Picture();
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(Picture().CountDifferences(spinning), 100) << "the cube spins";
    Tap(XK_q);
    const Image stopped = StillPicture();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Picture().CountDifferences(stopped), 0) << "and stops again";
}

TEST_F(DemoSession, SixtyPressesOfMinusDarkenTheFaces) {
    StopTheSpin();
    // Ambient light starts at 0.5 and falls by 0.01 a press, so it reaches 0 after about 50; sixty
    // leaves a margin, as further presses change nothing.
    Tap(XK_minus, 60);
    const Image dark = StillPicture();
    EXPECT_GT(CubePixels(dark), 1000);
    // Half brightness is about 128, so a limit of 140 allows for rounding but not for any ambient
    // light left over.
    EXPECT_EQ(dark.CountPixels([](Rgb c) { return c.r > 140 || c.g > 140; }), 0)
        << "without ambient light no face is brighter than light 1's half";
}

TEST_F(DemoSession, SixtyPressesOfPlusMakeTheLitCubePureWhite) {
    StopTheSpin();
    Tap(XK_equal, 60);
    const Image bright = StillPicture();
    const int cube = CubePixels(bright);
    const int white = bright.CountPixels([](Rgb c) { return c.r == 255 && c.g == 255 && c.b == 255; });
    EXPECT_GT(cube, 1000);
    // One pixel in a hundred may differ from pure white. The limit is computed in whole numbers:
    // of 1000 pixels, more than 990 must be white.
    EXPECT_GT(white, cube * 99 / 100) << "full ambient light makes every face white";
}

}  // namespace
}  // namespace kadrix::testing
