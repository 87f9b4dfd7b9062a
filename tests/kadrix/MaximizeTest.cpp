// Enter maximises the window to the work area and restores it, with a window manager and without one;
// the size messages of the change arrive before the key's handling returns.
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
