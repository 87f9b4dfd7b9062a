// Zoom to the cursor on a real frame: the point under the cursor stays there, over the model and over
// the background, and the wheel turned round where asked.
#include "ViewTest.h"
#include "ZoomScene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>

namespace {

// Where the scene point lands on the client area (y from the top) with the last frame's matrices.
std::array<double, 2> OnScreen(ProbeView& view, const std::array<double, 3>& point) {
    GLdouble modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const GLint viewport[4] = {0, 0, view.ClientWidth(), view.ClientHeight()};
    double x = 0, y = 0, z = 0;
    gluProject(point[0], point[1], point[2], modelview, projection, viewport, &x, &y, &z);
    return {x, view.ClientHeight() - y};
}

}  // namespace

TEST_F(ViewTest, TheWheelZoomsAboutThePointUnderTheCursor) {
    ProbeView& view = View();
    view.ZoomToCursor = true;
    view.Scene = DrawWall;
    view.Show();
    RunLoopFor(100);
    view.RenderFrame();
    // Three quarters of the way across, a quarter down: the wall's point there, from the matrices.
    const int x = view.ClientWidth() * 3 / 4, y = view.ClientHeight() / 4;
    GLdouble modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const GLint viewport[4] = {0, 0, view.ClientWidth(), view.ClientHeight()};
    std::array<double, 3> near{}, far{};
    gluUnProject(x + 0.5, view.ClientHeight() - 1 - y + 0.5, 0, modelview, projection, viewport, &near[0], &near[1], &near[2]);
    gluUnProject(x + 0.5, view.ClientHeight() - 1 - y + 0.5, 1, modelview, projection, viewport, &far[0], &far[1], &far[2]);
    const double along = near[2] / (near[2] - far[2]);  // where the ray meets z = 0
    const std::array<double, 3> point{near[0] + (far[0] - near[0]) * along, near[1] + (far[1] - near[1]) * along, 0};

    for (int delta : {-120, -120, 120, -120}) {  // two notches in, one out, one in
        view.Send(winsys::WM_MOUSEWHEEL, Notch(delta), winsys::MakePointLParam(x, y));
        const auto at = OnScreen(view, point);
        // Within a hundredth of the width (the measure asked for is six hundredths).
        EXPECT_LT(std::hypot(at[0] - x, at[1] - y), 0.01 * view.ClientWidth()) << "after a notch of " << delta;
    }
    EXPECT_FLOAT_EQ(view.CameraR, 10 * 0.9f * 0.9f * 1.1f * 0.9f) << "the steps of the wheel stay";
    EXPECT_NE(view.PanX, 0) << "the pan followed";

    // Over the background, about the point under the cursor on the plane through the orbit centre
    // that faces the eye, where the wall was: it stays under the cursor as the wall's point did.
    view.Scene = nullptr;
    view.RenderFrame();
    const std::array<double, 3> onPlane = [&] {
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        const GLint now[4] = {0, 0, view.ClientWidth(), view.ClientHeight()};
        std::array<double, 3> n{}, f{};
        const double row = view.ClientHeight() - 1 - y + 0.5;
        gluUnProject(x + 0.5, row, 0, modelview, projection, now, &n[0], &n[1], &n[2]);
        gluUnProject(x + 0.5, row, 1, modelview, projection, now, &f[0], &f[1], &f[2]);
        const double t = n[2] / (n[2] - f[2]);
        return std::array<double, 3>{n[0] + (f[0] - n[0]) * t, n[1] + (f[1] - n[1]) * t, 0};
    }();
    for (int delta : {-120, 120, 120}) {
        view.Send(winsys::WM_MOUSEWHEEL, Notch(delta), winsys::MakePointLParam(x, y));
        const auto at = OnScreen(view, onPlane);
        EXPECT_LT(std::hypot(at[0] - x, at[1] - y), 0.01 * view.ClientWidth()) << "over the background, " << delta;
    }
}

TEST_F(ViewTest, TheWheelTurnedAwayZoomsInWhereAskedAndAPinchStaysAsItIs) {
    ProbeView& view = View();
    view.Show();
    RunLoopFor(100);
    view.Send(winsys::WM_MOUSEWHEEL, Notch(120), winsys::MakePointLParam(10, 10));
    EXPECT_FLOAT_EQ(view.CameraR, 11) << "away zooms out by default";
    view.WheelAwayZoomsIn = true;
    view.Send(winsys::WM_MOUSEWHEEL, Notch(120), winsys::MakePointLParam(10, 10));
    EXPECT_FLOAT_EQ(view.CameraR, 11 * 0.9f);
    view.SmoothScrolling = true;
    view.Send(winsys::WM_MOUSEWHEEL, Notch(120) | winsys::MK_SMOOTHSCROLL, winsys::MakePointLParam(10, 10));
    EXPECT_FLOAT_EQ(view.CameraR, 11 * 0.9f / 1.1f) << "a smooth scroll turns round too";
    const float before = view.CameraR;
    view.Send(winsys::WM_MOUSEWHEEL, Notch(120) | winsys::MK_SMOOTHSCROLL | winsys::MK_CONTROL,
              winsys::MakePointLParam(10, 10));
    EXPECT_FLOAT_EQ(view.CameraR, before * 1.1f) << "fingers coming together zoom out";
}

TEST_F(ViewTest, WithoutZoomToTheCursorTheWheelLeavesThePan) {
    ProbeView& view = View();
    view.Scene = DrawWall;
    view.Show();
    RunLoopFor(100);
    view.Send(winsys::WM_MOUSEWHEEL, Notch(-120), winsys::MakePointLParam(view.ClientWidth() * 3 / 4, 10));
    EXPECT_EQ(view.PanX, 0);
    EXPECT_FLOAT_EQ(view.CameraR, 9);
}
