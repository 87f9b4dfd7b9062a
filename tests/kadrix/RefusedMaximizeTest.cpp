// Under a desktop that refuses to maximise (an X window manager that leaves _NET_WM_STATE unset, a
// compositor that ignores xdg_toplevel.set_maximized, as sway does) the view keeps the state it shows:
// every Enter asks to maximise again, none asks to restore a window that never was maximised.
#include "GLState.h"
#include "ViewTest.h"
#include "WindowRect.h"

#include <GL/gl.h>

using ::testing::ElementsAre;

TEST_F(ViewTest, EveryEnterAsksToMaximiseWhereTheDesktopRefusesIt) {
    ProbeView& view = View();
    view.Show();
    RunLoopFor(200);
    const WindowRect before = WindowRectOf(view.Handle());
    Recorder().Clear();

    view.Send(winsys::WM_KEYDOWN, winsys::VK_RETURN, 1);
    EXPECT_FALSE(view.Maximized);
    EXPECT_EQ(winsys::CurrentOrConnect().IsZoomed(view.Handle()), winsys::FALSE);
    view.Send(winsys::WM_KEYDOWN, winsys::VK_RETURN, 1);
    EXPECT_FALSE(view.Maximized);
    EXPECT_THAT(Recorder().ShowCommands, ElementsAre(winsys::SW_SHOWMAXIMIZED, winsys::SW_SHOWMAXIMIZED));
    RunLoopFor(100);
    EXPECT_EQ(WindowRectOf(view.Handle()), before);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, view.ClientWidth(), view.ClientHeight()}));

    // What the desktop does tell stands: a user's maximise through it, and Enter then restores.
    view.Send(winsys::WM_SYSCOMMAND, winsys::SC_MAXIMIZE);
    EXPECT_TRUE(view.Maximized);
    view.Send(winsys::WM_KEYDOWN, winsys::VK_RETURN, 1);
    EXPECT_THAT(Recorder().ShowCommands,
                ElementsAre(winsys::SW_SHOWMAXIMIZED, winsys::SW_SHOWMAXIMIZED, winsys::SW_RESTORE));
    EXPECT_FALSE(view.Maximized);
}
