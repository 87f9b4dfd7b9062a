// A display without the GLX extension: no format, no context, no crash, and one line saying why.
#include "ClassicPixelFormat.h"
#include "kadrix/winsys/WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
    PIXELFORMATDESCRIPTOR descriptor = ClassicPixelFormat();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(system->ChoosePixelFormat(dc, &descriptor), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("kadrix: GLX: X display \"", 0), 0u) << said;
    EXPECT_NE(said.find("has no GLX extension"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // A program's sink gets the same words instead, and stderr nothing; an empty sink brings it back.
    std::vector<std::string> reports;
    SetReportSink([&](const std::string& what) { reports.push_back(what); });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(system->ChoosePixelFormat(dc, &descriptor), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reports, std::vector<std::string>{said.substr(8, said.size() - 9)});
    EXPECT_TRUE(SetReportSink({}));
    EXPECT_EQ(system->SetPixelFormat(dc, 1, &descriptor), FALSE);
    EXPECT_EQ(system->wglCreateContext(dc), nullptr);
    EXPECT_EQ(system->SwapBuffers(dc), FALSE);
    system->DestroyWindow(window);
}

}  // namespace
}  // namespace winsys
