// The demo program as a native Wayland client on the test's own weston, driven through the
// compositor's seat: its window and caption as the compositor shows them, the picture it draws, its
// window keys and its About box.
#include "ChildProcess.h"
#include "DemoBinary.h"
#include "PngFile.h"
#include "WaitUntil.h"
#include "WestonInput.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* Caption = "Kadrix, OpenGL";

class DemoWaylandTest : public ::testing::Test {
protected:
    WestonView WaitForWindow(const std::string& title = Caption) {
        std::optional<WestonView> view;
        WaitUntil([&] { return (view = input_.Find(title)).has_value(); }, 10s);
        if (!view) throw std::runtime_error("no window titled " + title + "; the demo said: " + demo_.Stderr());
        return *view;
    }

    WestonInput input_;
    ChildProcess demo_{DemoBinary()};
};

TEST_F(DemoWaylandTest, ShowsTheLitCubeInItsFramedWindowAndEscapeEndsIt) {
    const WestonView view = WaitForWindow();
    EXPECT_EQ(view.Width, 870);
    EXPECT_EQ(view.Height, 500 - 24) << "the outer 870x500 holds the title bar";
    EXPECT_EQ(view.AppId, "Kadrix-demo");
    std::this_thread::sleep_for(300ms);
    const Image shot = ReadPng(input_.Screenshot());
    // The cube in the middle is lit (its faces are not black), the corners are the black background.
    const Rgb middle = shot.Pixel(view.X + view.Width / 2, view.Y + view.Height / 2);
    EXPECT_GT(middle.r + middle.g + middle.b, 150) << middle;
    EXPECT_EQ(shot.Pixel(view.X + 5, view.Y + 5), (Rgb{0, 0, 0}));
    EXPECT_EQ(shot.Pixel(view.X + view.Width - 5, view.Y + view.Height - 5), (Rgb{0, 0, 0}));

    input_.Tap(KEY_ESC);
    const auto status = demo_.WaitForExit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::Exited(0));
    EXPECT_EQ(demo_.Stderr(), "");
}

TEST_F(DemoWaylandTest, F1ShowsTheAboutBoxEnterClosesItAndTheDemoGoesOn) {
    WaitForWindow();
    input_.Tap(KEY_F1);
    const WestonView box = WaitForWindow("TKadrix");
    EXPECT_GT(box.Width, 200);
    EXPECT_EQ(box.AppId, "kadrix-demo");
    input_.Tap(KEY_ENTER);
    EXPECT_TRUE(WaitUntil([&] { return !input_.Find("TKadrix").has_value(); }, 5s));
    EXPECT_TRUE(demo_.Running());
    EXPECT_TRUE(input_.Find(Caption).has_value());
}

TEST_F(DemoWaylandTest, EnterMaximisesAndRestores) {
    WaitForWindow();
    input_.Tap(KEY_ENTER);
    EXPECT_TRUE(WaitUntil([&] { return input_.Find(Caption).value_or(WestonView{}).Width == 1280; }, 5s));
    input_.Tap(KEY_ENTER);
    EXPECT_TRUE(WaitUntil([&] { return input_.Find(Caption).value_or(WestonView{}).Width == 870; }, 5s));
}

// Without a frame plugin for libdecor (the folder empty, as where the package of the plugin, which Debian
// only recommends, is not installed) the window opens bare, draws and takes its keys, and the program
// says once why it has no frame and what draws one.
class DemoWithoutFramePluginTest : public ::testing::Test {
protected:
    static std::string EmptyFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "kadrix-no-plugins-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
        return name;
    }
    ~DemoWithoutFramePluginTest() override { std::filesystem::remove_all(plugins_); }

    std::string plugins_ = EmptyFolder();
    WestonInput input_;
    ChildProcess demo_{DemoBinary(), {}, {{"LIBDECOR_PLUGIN_DIR", plugins_}}};
};

TEST_F(DemoWithoutFramePluginTest, OpensABareWindowThatDrawsAndEndsOnEscapeSayingWhyOnce) {
    std::optional<WestonView> view;
    ASSERT_TRUE(WaitUntil([&] { return (view = input_.Find(Caption)).has_value() || !demo_.Running(); }, 10s) &&
                view.has_value())
        << "the demo said: " << demo_.Stderr();
    EXPECT_EQ(view->Width, 870);
    EXPECT_EQ(view->Height, 500) << "no title bar: the content is the whole window";
    std::this_thread::sleep_for(300ms);
    const Image shot = ReadPng(input_.Screenshot());
    const Rgb middle = shot.Pixel(view->X + view->Width / 2, view->Y + view->Height / 2);
    EXPECT_GT(middle.r + middle.g + middle.b, 150) << middle;

    input_.Tap(KEY_ESC);
    const auto status = demo_.WaitForExit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::Exited(0));
    // libdecor says its own line too ("No plugins found ..."); the program's is the one line of its own.
    std::istringstream lines(demo_.Stderr());
    std::vector<std::string> ours;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("kadrix", 0) == 0) ours.push_back(line);
    }
    ASSERT_EQ(ours.size(), 1u) << demo_.Stderr();
    EXPECT_NE(ours[0].find("no frame"), std::string::npos) << ours[0];
    EXPECT_NE(ours[0].find(plugins_), std::string::npos) << ours[0];
    EXPECT_NE(ours[0].find("libdecor-0-plugin-1-cairo"), std::string::npos) << ours[0];
}

}  // namespace
}  // namespace kadrix::testing
