// The Wayland window system on a compositor with no seat at all (headless weston's own state): windows,
// OpenGL, timers and the loop work; input just never comes.
#include "WaylandTestSupport.h"

#include <GL/gl.h>

namespace winsys::test {
namespace {

using NoSeatTest = WaylandTest;

TEST_F(NoSeatTest, AWindowDrawsAndTheTimersTickWithoutKeyboardOrPointer) {
    RecordingSink& sink = Sink();
    HWND window = CreateShown("Kadrix without a seat", &sink);
    HDC dc = System().GetDC(window);
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 16;
    ASSERT_EQ(System().SetPixelFormat(dc, System().ChoosePixelFormat(dc, &descriptor), &descriptor), TRUE);
    HGLRC context = System().wglCreateContext(dc);
    ASSERT_EQ(System().wglMakeCurrent(dc, context), TRUE);
    int ticks = 0;
    const TimerId timer = System().SetTimer(10, [&] {
        ++ticks;
        glClear(GL_COLOR_BUFFER_BIT);
        System().SwapBuffers(dc);
    });
    // Not a pace (the benchmarks measure that): that they go on, frame after frame.
    EXPECT_TRUE(RunUntil([&] { return ticks >= 10; }, 5s));
    System().KillTimer(timer);
    System().ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_EQ(sink.Of(WM_SIZE).back().WParam, SIZE_MAXIMIZED);
    System().wglMakeCurrent(nullptr, nullptr);
    System().wglDeleteContext(context);
}

}  // namespace
}  // namespace winsys::test
