// Pixel formats and OpenGL contexts on real GLX (Mesa's software renderer under Xvfb).
#include "X11TestSupport.h"

#include "ClassicPixelFormat.h"
#include "EdgeSmoothing.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

namespace winsys::test {
namespace {

// Drives the WGL-style calls of the window system against a real X server and checks the outcome
// from two sides: GL queries on the current context, and what a second X connection sees of the
// native window. OpenGlWindow brings a window to the point where GL calls work, in the order they
// need: device context, pixel format, show, GL context, make current. The handles stay in the
// fixture's members, where the pixel readers and TearDown pick them up. Tests about that order
// itself, or about a window not yet shown, make the calls on their own.
class GlxTest : public X11Test {
protected:
    void TearDown() override {
        // Null where a test made no context in the fixture, as in FormatIsForGood. Otherwise it is
        // released and then deleted before the base class tears down, since both calls go through
        // system_.
        if (context_ != nullptr) {
            system_->wglMakeCurrent(nullptr, nullptr);
            system_->wglDeleteContext(context_);
        }
        X11Test::TearDown();
    }

    // A shown window with the classic format set (with that many samples a pixel asked for) and a
    // context current on it.
    void OpenGlWindow(int samples = 0) {
        window_ = system_->CreateWindow({40, 30, 200, 150, "GL", "TKadrixForm"}, &sink_);
        dc_ = system_->GetDC(window_);
        PIXELFORMATDESCRIPTOR descriptor = ClassicPixelFormat();
        format_ = samples > 0 ? system_->ChooseMultisamplePixelFormat(dc_, &descriptor, samples)
                              : system_->ChoosePixelFormat(dc_, &descriptor);
        // ChoosePixelFormat answers 0 when it finds nothing; usable formats count from 1. ASSERT
        // macros compile only in a function returning void, so the results are left in members
        // instead of being returned.
        ASSERT_GT(format_, 0);
        ASSERT_EQ(system_->SetPixelFormat(dc_, format_, &descriptor), TRUE);
        system_->ShowWindow(window_, SW_SHOW);
        // XGetImage fails with BadMatch on a window that is not viewable, so the tests that read
        // pixels depend on the window having come up.
        ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_PAINT) > 0; }));
        context_ = system_->wglCreateContext(dc_);
        ASSERT_NE(context_, nullptr);
        ASSERT_EQ(system_->wglMakeCurrent(dc_, context_), TRUE);
    }

    // The triangle of EdgeSmoothing.h on the screen: its levels between black and white.
    int SmoothedEdgePixels() {
        // The client area, inside the frame a window manager adds.
        int width = 0, height = 0;
        system_->GetClientSize(window_, width, height);
        DrawEdgeTriangle(width, height);
        system_->SwapBuffers(dc_);
        // The picture is read over another connection, which has no ordering with this one: the
        // drawing must have reached the server before XGetImage asks for it.
        glFinish();
        Sync();
        XImage* image = XGetImage(outside_, Native(window_), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            ADD_FAILURE() << "no picture";
            // Fails both callers' checks as well, as one wants more than 100 and the other exactly
            // 0.
            return -1;
        }
        std::vector<int> levels;
        // Takes bits 16 to 23, the red part of a 0xRRGGBB pixel: 0x808080 gives 0x80. One channel
        // is enough for a picture that runs from black to white.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) levels.push_back(static_cast<int>(XGetPixel(image, x, y) >> 16) & 0xFF);
        XDestroyImage(image);
        return LevelsBetweenBlackAndWhite(levels);
    }

    // Reads one pixel as 0xRRGGBB, counted from the window's top left corner, with bits above the
    // colour masked off. A failed read is reported and gives 0, black, which no caller expects.
    unsigned long PixelAt(int x, int y) {
        XImage* image = XGetImage(outside_, Native(window_), x, y, 1, 1, AllPlanes, ZPixmap);
        EXPECT_NE(image, nullptr);
        unsigned long pixel = image != nullptr ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return pixel;
    }

    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    // One-based index into the list of glXGetFBConfigs, so its entry is format_ - 1; 0 means none
    // chosen.
    int format_ = 0;
    HGLRC context_ = nullptr;
};

// Samples a pixel of a one-based format index, so format 1 reads configs[0]. An index outside the
// list gives -1, which cannot be mistaken for the 0 of a format without multisampling.
int SamplesOfFormat(Display* display, int format) {
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    int samples = -1;
    if (format >= 1 && format <= count) glXGetFBConfigAttrib(display, configs[format - 1], GLX_SAMPLES, &samples);
    XFree(configs);
    return samples;
}

// Xvfb's GLX has formats of 4 samples a pixel besides those without: asked for any number, the nearest
// of those is chosen, and it smooths the edges; not asked for, the classic choice is the one it was.
TEST_F(GlxTest, MultisampledFormatsAreTheNearestTheDisplayHasAndSmoothEdges) {
    OpenGlWindow(4);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 4);
    EXPECT_GT(SmoothedEdgePixels(), 100);
    const PIXELFORMATDESCRIPTOR descriptor = ClassicPixelFormat();
    const int classic = system_->ChoosePixelFormat(dc_, &descriptor);
    EXPECT_EQ(SamplesOfFormat(outside_, classic), 0);
    // Neither 0 nor 1 sample asks for any smoothing, so both must end at the very format of the
    // classic choice.
    EXPECT_EQ(system_->ChooseMultisamplePixelFormat(dc_, &descriptor, 0), classic);
    EXPECT_EQ(system_->ChooseMultisamplePixelFormat(dc_, &descriptor, 1), classic);
    // The nearest may lie on either side: 2 and 3 go up to 4, while 8 and 16 come down to it.
    for (int asked : {2, 3, 8, 16}) {
        EXPECT_EQ(SamplesOfFormat(outside_, system_->ChooseMultisamplePixelFormat(dc_, &descriptor, asked)), 4)
            << "asked for " << asked;
    }
}

// Without multisampling a pixel is either inside the triangle or outside it, so no level between
// black and white may appear.
TEST_F(GlxTest, TheClassicFormatDrawsEdgesAsTheyFallOnThePixels) {
    OpenGlWindow();
    GLint samples = -1;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 0);
    EXPECT_EQ(SmoothedEdgePixels(), 0);
}

TEST_F(GlxTest, ChosenFormatHasWhatWasAskedFor) {
    OpenGlWindow();
    GLint red = 0, green = 0, blue = 0, depth = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(red, 8);
    EXPECT_GE(green, 8);
    EXPECT_GE(blue, 8);
    EXPECT_GE(depth, 16);
    EXPECT_EQ(doubleBuffered, GL_TRUE);

    // The format index names the same configuration for any connection to the server.
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(outside_, DefaultScreen(outside_), &count);
    // The last valid index equals count, and the check must come before format_ - 1 is used on the
    // list.
    ASSERT_LE(format_, count);
    int visualId = 0;
    glXGetFBConfigAttrib(outside_, configs[format_ - 1], GLX_VISUAL_ID, &visualId);
    XFree(configs);
    XWindowAttributes attributes{};
    XGetWindowAttributes(outside_, Native(window_), &attributes);
    // Compares with the visual the native window really has, which shows that the format reached
    // the window and not only the context.
    EXPECT_EQ(XVisualIDFromVisual(attributes.visual), static_cast<VisualID>(visualId));
}

// A format can be set once. Rejected indexes, 0 and 100000, must not use up that one chance, and
// setting the same format again still succeeds.
TEST_F(GlxTest, FormatIsForGood) {
    HWND window = system_->CreateWindow({40, 30, 200, 150, "GL", "TKadrixForm"}, &sink_);
    HDC dc = system_->GetDC(window);
    PIXELFORMATDESCRIPTOR descriptor = ClassicPixelFormat();
    int format = system_->ChoosePixelFormat(dc, &descriptor);
    ASSERT_GT(format, 0);
    EXPECT_EQ(system_->wglCreateContext(dc), nullptr) << "no context before the format is set";
    EXPECT_EQ(system_->SetPixelFormat(dc, 0, &descriptor), FALSE);
    EXPECT_EQ(system_->SetPixelFormat(dc, 100000, &descriptor), FALSE);
    ASSERT_EQ(system_->SetPixelFormat(dc, format, &descriptor), TRUE);
    EXPECT_EQ(system_->SetPixelFormat(dc, format, &descriptor), TRUE);
    descriptor.cAlphaBits = 8;
    int other = system_->ChoosePixelFormat(dc, &descriptor);
    // Asking for alpha may lead to the same format or to none; the refusal can be tested only with
    // a really different one.
    if (other != format && other != 0) {
        EXPECT_EQ(system_->SetPixelFormat(dc, other, &descriptor), FALSE);
    }
}

TEST_F(GlxTest, WindowKeepsItselfAcrossANewVisual) {
    // Setting the format may replace the native window; the handle, its sink and title stay.
    HWND window = system_->CreateWindow({40, 30, 200, 150, "Gęś", "TKadrixForm"}, &sink_);
    HDC dc = system_->GetDC(window);
    PIXELFORMATDESCRIPTOR descriptor = ClassicPixelFormat();
    ASSERT_EQ(system_->SetPixelFormat(dc, system_->ChoosePixelFormat(dc, &descriptor), &descriptor), TRUE);
    EXPECT_EQ(system_->GetDC(window), dc);
    Sync();
    XTextProperty title{};
    // Native is asked again after SetPixelFormat, because an id taken earlier may belong to a
    // window that has been replaced.
    ASSERT_NE(XGetWMName(outside_, Native(window), &title), 0) << "the new native window has the title too";
    XFree(title.value);
    system_->ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(RunUntil([&] { return sink_.Count(WM_PAINT) > 0; }));
    EXPECT_EQ(probe_->OuterGeometry(Native(window)), (kadrix::testing::Rect{40, 30, 200, 150}));
}

TEST_F(GlxTest, ImmediateModeDrawsIntoTheWindow) {
    OpenGlWindow();
    glViewport(0, 0, 200, 150);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 1, 0);
    // From x -1 to 0 is half of the clip range, so pixels 0 to 99 of 200 turn green and the rest
    // keep the red of the clear.
    glBegin(GL_QUADS);  // the left half, in the identity projection
    glVertex2f(-1, -1);
    glVertex2f(0, -1);
    glVertex2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_EQ(system_->SwapBuffers(dc_), TRUE);
    glFinish();

    // GL counts rows from the bottom and X from the top; row 75 of 150 is the middle either way.
    EXPECT_EQ(PixelAt(50, 75), 0x00FF00u);
    EXPECT_EQ(PixelAt(150, 75), 0xFF0000u);
}

// The frames of a window not yet shown are not sent to the server; a size it was given meanwhile is
// still the one of its first shown frame (the software GLX reads sizes at binds and swaps only).
TEST_F(GlxTest, AFrameShownAfterAResizeBeforeTheShowHasTheNewSize) {
    window_ = system_->CreateWindow({40, 30, 200, 150, "GL", "TKadrixForm"}, &sink_);
    dc_ = system_->GetDC(window_);
    PIXELFORMATDESCRIPTOR descriptor = ClassicPixelFormat();
    format_ = system_->ChoosePixelFormat(dc_, &descriptor);
    ASSERT_EQ(system_->SetPixelFormat(dc_, format_, &descriptor), TRUE);
    context_ = system_->wglCreateContext(dc_);
    ASSERT_EQ(system_->wglMakeCurrent(dc_, context_), TRUE);
    const auto frame = [&](int width, int height, float green) {
        glViewport(0, 0, width, height);
        glClearColor(0, green, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(system_->SwapBuffers(dc_), TRUE);
        glFinish();
    };
    // The frames before the show are half green, so the full green checked at the end can come
    // only from the last frame.
    frame(200, 150, 0.5f);
    system_->SetClientSize(window_, 300, 220);
    frame(300, 220, 0.5f);
    system_->ShowWindow(window_, SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_PAINT) > 0; }));
    frame(300, 220, 1);
    EXPECT_EQ(PixelAt(10, 10), 0x00FF00u);
    // This point lies outside the old 200 by 150, so a drawing surface left at the first size
    // would miss it.
    EXPECT_EQ(PixelAt(290, 210), 0x00FF00u) << "the whole new size is drawn";
}

TEST_F(GlxTest, ContextsComeAndGo) {
    OpenGlWindow();
    EXPECT_EQ(system_->wglGetCurrentContext(), context_);
    EXPECT_EQ(system_->wglMakeCurrent(nullptr, nullptr), TRUE);
    EXPECT_EQ(system_->wglGetCurrentContext(), nullptr);
    // Asks GLX itself, so the release is seen to be real and not only noted by the window system.
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    HGLRC second = system_->wglCreateContext(dc_);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(system_->wglMakeCurrent(dc_, second), TRUE);
    EXPECT_EQ(system_->wglGetCurrentContext(), second);
    EXPECT_EQ(system_->wglDeleteContext(second), TRUE);
    EXPECT_EQ(system_->wglGetCurrentContext(), nullptr) << "deleting the current context releases it";
    EXPECT_EQ(system_->ReleaseDC(window_, dc_), 1);
    // The released handle must not be used again. context_ still exists, though not current, and
    // TearDown deletes it.
    dc_ = nullptr;
}

TEST_F(GlxTest, FunctionsBeyondOneOneAreFoundByName) {
    OpenGlWindow();
    using GenBuffers = void (*)(GLsizei, GLuint*);
    using IsBuffer = GLboolean (*)(GLuint);
    using BindBuffer = void (*)(GLenum, GLuint);
    auto genBuffers = reinterpret_cast<GenBuffers>(system_->wglGetProcAddress("glGenBuffers"));
    auto isBuffer = reinterpret_cast<IsBuffer>(system_->wglGetProcAddress("glIsBuffer"));
    auto bindBuffer = reinterpret_cast<BindBuffer>(system_->wglGetProcAddress("glBindBuffer"));
    ASSERT_TRUE(genBuffers && isBuffer && bindBuffer);
    GLuint buffer = 0;
    genBuffers(1, &buffer);
    // glGenBuffers only reserves a name; it becomes a buffer object at its first bind, and before
    // that glIsBuffer would answer GL_FALSE.
    bindBuffer(0x8892 /* GL_ARRAY_BUFFER */, buffer);
    EXPECT_EQ(isBuffer(buffer), GL_TRUE) << "the address calls into the current context";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(system_->wglGetProcAddress(nullptr), nullptr);
}

}  // namespace
}  // namespace winsys::test
