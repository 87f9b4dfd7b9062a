// A display without the GLX extension: no format, no context, no crash, and one line saying why.
#include "winsys/WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace winsys {
namespace {

class NoSink : public MessageSink {
public:
    void HandleMessage(Message&) override {}
};

TEST(NoGlxTest, NoFormatAndNoContext) {
    std::unique_ptr<WindowSystem> system = ConnectToDisplay();
    NoSink sink;
    HWND window = system->CreateWindow({0, 0, 100, 100, "No GLX", "TKadrixForm"}, &sink);
    HDC dc = system->GetDC(window);
    ASSERT_NE(dc, nullptr);
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 16;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(system->ChoosePixelFormat(dc, &descriptor), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("kadrix: GLX: X display \"", 0), 0u) << said;
    EXPECT_NE(said.find("has no GLX extension"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(system->SetPixelFormat(dc, 1, &descriptor), FALSE);
    EXPECT_EQ(system->wglCreateContext(dc), nullptr);
    EXPECT_EQ(system->SwapBuffers(dc), FALSE);
    system->DestroyWindow(window);
}

}  // namespace
}  // namespace winsys
