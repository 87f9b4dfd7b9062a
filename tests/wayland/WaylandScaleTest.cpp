// The Wayland window system on an output of scale 2: its pixels are the buffer's, twice the desktop's
// units, and its resolution 192 dots per inch, as an X display of that resolution tells it.
#include "WaylandTestSupport.h"

#include <GL/gl.h>
#include <linux/input-event-codes.h>

namespace winsys::test {
namespace {

using ScaleTest = WaylandTest;

TEST_F(ScaleTest, TheWindowIsDrawnAtTheOutputsResolutionAndCountsItsPixels) {
    EXPECT_EQ(System().ScreenPixelsPerInch(), 192);
    RecordingSink& sink = Sink();
    WindowParams params;
    params.Width = 1740;  // 870x500 at 96 dots per inch, as the forms scale it
    params.Height = 1000;
    params.Title = "Kadrix scaled";
    HWND window = System().CreateWindow(params, &sink);
    System().ShowWindow(window, SW_SHOW);
    int width = 0, height = 0;
    System().GetClientSize(window, width, height);
    EXPECT_EQ((Point{width, height}), (Point{1740, 1000 - 2 * 24}));
    const kadrix::testing::WestonView view = ViewOf("Kadrix scaled");
    EXPECT_EQ((Point{view.Width, view.Height}), (Point{870, 476}));

    HDC dc = System().GetDC(window);
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 16;
    const int format = System().ChoosePixelFormat(dc, &descriptor);
    ASSERT_EQ(System().SetPixelFormat(dc, format, &descriptor), TRUE);
    HGLRC context = System().wglCreateContext(dc);
    ASSERT_EQ(System().wglMakeCurrent(dc, context), TRUE);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((Point{viewport[2], viewport[3]}), (Point{1740, 952})) << "the buffer is of the window's pixels";

    sink.Messages.clear();
    Input().Move(view.X + 100, view.Y + 50);
    ASSERT_TRUE(RunUntil([&] { return !sink.Of(WM_MOUSEMOVE).empty(); }));
    EXPECT_EQ(PointOf(sink.Of(WM_MOUSEMOVE).back().LParam), (Point{200, 100}));
    System().wglMakeCurrent(nullptr, nullptr);
    System().wglDeleteContext(context);
    System().DestroyWindow(window);
}

}  // namespace
}  // namespace winsys::test
