// Enter maximises the window to the work area and restores it, with a window manager and without one;
// the size messages of the change arrive before the key's handling returns. Fullscreen, asked for,
// comes and goes the same way.
#include "GLState.h"
#include "WindowRect.h"
#include "ViewTest.h"

#include <GL/gl.h>

TEST_F(ViewTest, EnterMaximisesToTheWorkAreaAndEnterAgainRestores) {
    ProbeView& view = View();
    view.Show();
    RunLoopFor(200);
    const WindowRect before = WindowRectOf(view.Handle());
    const int screenWidth = winsys::CurrentOrConnect().ScreenWidth();
    const int screenHeight = winsys::CurrentOrConnect().ScreenHeight();

    Recorder().SwapsDuringShowWindow = 0;
    view.Send(winsys::WM_KEYDOWN, winsys::VK_RETURN, 1);
    EXPECT_TRUE(view.Maximized);
    EXPECT_GT(Recorder().SwapsDuringShowWindow, 0)
        << "the size messages came inside ToggleMaximized, before its own SetupProjection, and drew a frame";
    // The work area is the whole screen here (no panels). A window manager may keep the border of a
    // maximised frame just off the screen, so the frame covers the screen and the client fits in it.
    const WindowRect maximised = WindowRectOf(view.Handle());
    EXPECT_LE(maximised.Left, 0);
    EXPECT_LE(maximised.Top, 0);
    EXPECT_GE(maximised.Left + maximised.Width, screenWidth);
    EXPECT_GE(maximised.Top + maximised.Height, screenHeight);
    EXPECT_LE(view.ClientWidth(), screenWidth);
    EXPECT_LE(view.ClientHeight(), screenHeight);
    EXPECT_GT(view.ClientHeight(), screenHeight * 9 / 10);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, view.ClientWidth(), view.ClientHeight()}))
        << "the new size reached the projection before the key's handling returned";
    EXPECT_GT(view.ClientWidth(), before.Width);

    view.Send(winsys::WM_KEYDOWN, winsys::VK_RETURN, 1);
    EXPECT_FALSE(view.Maximized);
    RunLoopFor(100);
    EXPECT_EQ(WindowRectOf(view.Handle()), before);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, view.ClientWidth(), view.ClientHeight()}));
}

// The opt-in fullscreen: the whole screen with the projection set up for it before the call returns,
// back to the size from before, and the user's changes through the desktop followed.
TEST_F(ViewTest, SetFullscreenFillsTheScreenAndComesBackAndFollowsTheDesktop) {
    ProbeView& view = View();
    view.Show();
    RunLoopFor(200);
    const WindowRect before = WindowRectOf(view.Handle());
    const int screenWidth = winsys::CurrentOrConnect().ScreenWidth();
    const int screenHeight = winsys::CurrentOrConnect().ScreenHeight();

    view.SetFullscreen(true);
    EXPECT_TRUE(view.Fullscreen());
    EXPECT_FALSE(view.Maximized);
    EXPECT_EQ(view.ClientWidth(), screenWidth);
    EXPECT_EQ(view.ClientHeight(), screenHeight);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, screenWidth, screenHeight}));
    view.SetFullscreen(false);
    EXPECT_FALSE(view.Fullscreen());
    RunLoopFor(100);
    EXPECT_EQ(WindowRectOf(view.Handle()), before);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, view.ClientWidth(), view.ClientHeight()}));

    // As the window system tells a user's fullscreen through the desktop.
    view.Send(winsys::WM_SYSCOMMAND, winsys::SC_FULLSCREEN);
    EXPECT_TRUE(view.Fullscreen());
    view.Send(winsys::WM_SYSCOMMAND, winsys::SC_WINDOWED);
    EXPECT_FALSE(view.Fullscreen());
}
