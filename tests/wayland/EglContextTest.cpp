// The OpenGL contexts of both backends over EGL, each against its real display: Wayland on the test's
// headless weston, the offscreen backend on Mesa's surfaceless platform. A window's format is for good,
// a context is made current only where the calls allow it and draws there, and deleting the current one
// leaves none current.
#include "ClassicPixelFormat.h"
#include "kadrix/winsys/WindowSystem.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The backends' entries, as the library finds them in their module; linked in here whole.
extern "C" winsys::WindowSystem* KadrixConnectWayland(std::string* whyNot);
extern "C" winsys::WindowSystem* KadrixConnectOffscreen(std::string* whyNot);

namespace winsys::test {
namespace {

struct Backend {
    const char* Name;
    WindowSystem* (*Connect)(std::string* whyNot);
};
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.Name; }

class EglContextTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string whyNot;
        system_.reset(GetParam().Connect(&whyNot));
        ASSERT_NE(system_, nullptr) << whyNot;
    }
    void TearDown() override {
        for (HWND window : windows_) system_->DestroyWindow(window);
        system_.reset();
    }

    WindowSystem& System() { return *system_; }
    HWND NewWindow() {
        windows_.push_back(System().CreateWindow({0, 0, 320, 240, "Kadrix probe", ""}, &sink_));
        return windows_.back();
    }

private:
    class : public MessageSink {
        void HandleMessage(Message&) override {}
    } sink_;
    std::unique_ptr<WindowSystem> system_;
    std::vector<HWND> windows_;
};

// Clears a framebuffer object of the current context's to red and reads a pixel of it back: the
// offscreen backend's contexts have no other framebuffer to draw into.
std::vector<int> PixelClearedToRed(WindowSystem& system) {
    const auto proc = [&system](const char* name) { return system.wglGetProcAddress(name); };
    auto genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(proc("glGenFramebuffers"));
    auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(proc("glBindFramebuffer"));
    auto deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(proc("glDeleteFramebuffers"));
    auto genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(proc("glGenRenderbuffers"));
    auto bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(proc("glBindRenderbuffer"));
    auto storage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(proc("glRenderbufferStorage"));
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(proc("glFramebufferRenderbuffer"));
    auto deleteRenderbuffers = reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(proc("glDeleteRenderbuffers"));
    if (!genFramebuffers || !bindFramebuffer || !deleteFramebuffers || !genRenderbuffers || !bindRenderbuffer ||
        !storage || !attach || !deleteRenderbuffers)
        return {};
    GLuint framebuffer = 0, colour = 0;
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    genRenderbuffers(1, &colour);
    bindRenderbuffer(GL_RENDERBUFFER, colour);
    storage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glViewport(0, 0, 4, 4);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    deleteRenderbuffers(1, &colour);
    deleteFramebuffers(1, &framebuffer);
    return {pixel[0], pixel[1], pixel[2]};
}

TEST_P(EglContextTest, AWindowsFormatIsForGood) {
    HDC dc = System().GetDC(NewWindow());
    PIXELFORMATDESCRIPTOR classic = ClassicPixelFormat();
    PIXELFORMATDESCRIPTOR deeper = classic;
    deeper.cDepthBits = 24;
    const int format = System().ChoosePixelFormat(dc, &classic);
    const int other = System().ChoosePixelFormat(dc, &deeper);
    ASSERT_NE(format, 0);
    ASSERT_NE(other, 0);
    ASSERT_NE(other, format);
    EXPECT_EQ(System().wglCreateContext(dc), nullptr) << "no format yet";
    EXPECT_EQ(System().SetPixelFormat(dc, 0, &classic), FALSE);
    EXPECT_EQ(System().SetPixelFormat(dc, format, &classic), TRUE);
    EXPECT_EQ(System().SetPixelFormat(dc, format, &classic), TRUE) << "the same again";
    EXPECT_EQ(System().SetPixelFormat(dc, other, &deeper), FALSE) << "another after it";
    // The other one serves another window.
    EXPECT_EQ(System().SetPixelFormat(System().GetDC(NewWindow()), other, &deeper), TRUE);
}

TEST_P(EglContextTest, AContextIsCurrentWhereTheCallsSayDrawsThereAndGoesWhenDeleted) {
    HWND window = NewWindow();
    HDC dc = System().GetDC(window);
    const PIXELFORMATDESCRIPTOR classic = ClassicPixelFormat();
    ASSERT_EQ(System().SetPixelFormat(dc, System().ChoosePixelFormat(dc, &classic), &classic), TRUE);
    HGLRC context = System().wglCreateContext(dc);
    HGLRC second = System().wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, context);

    ASSERT_EQ(System().wglMakeCurrent(dc, context), TRUE);
    EXPECT_EQ(System().wglGetCurrentContext(), context);
    EXPECT_NE(std::strstr(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "Compatibility Profile"), nullptr);
    EXPECT_EQ(PixelClearedToRed(System()), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(System().wglGetProcAddress(nullptr), nullptr);

    // A device context with a null context is a failure, and changes nothing; two nulls release.
    EXPECT_EQ(System().wglMakeCurrent(dc, nullptr), FALSE);
    EXPECT_EQ(System().wglGetCurrentContext(), context);
    EXPECT_EQ(System().wglMakeCurrent(nullptr, nullptr), TRUE);
    EXPECT_EQ(System().wglGetCurrentContext(), nullptr);

    // Deleting the current context leaves none current; deleting it again, or a handle never made, fails.
    ASSERT_EQ(System().wglMakeCurrent(dc, second), TRUE);
    EXPECT_EQ(System().wglDeleteContext(context), TRUE);
    EXPECT_EQ(System().wglGetCurrentContext(), second) << "another's deletion";
    EXPECT_EQ(System().wglDeleteContext(second), TRUE);
    EXPECT_EQ(System().wglGetCurrentContext(), nullptr);
    EXPECT_EQ(System().wglDeleteContext(second), FALSE);
    EXPECT_EQ(System().wglDeleteContext(nullptr), FALSE);
    EXPECT_EQ(System().wglMakeCurrent(dc, second), FALSE);

    // A released device context is no drawable any more.
    HGLRC third = System().wglCreateContext(dc);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(System().ReleaseDC(window, dc), 1);
    EXPECT_EQ(System().wglMakeCurrent(dc, third), FALSE);
    EXPECT_EQ(System().wglCreateContext(dc), nullptr);
    EXPECT_EQ(System().wglDeleteContext(third), TRUE);
}

INSTANTIATE_TEST_SUITE_P(Backends, EglContextTest,
                         ::testing::Values(Backend{"Wayland", &KadrixConnectWayland},
                                           Backend{"Offscreen", &KadrixConnectOffscreen}),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace winsys::test
