// The titles of a program's windows as the compositor has them (the test seat's list of views, which
// shows weston's own idea of each toplevel's title), whatever bytes the program gave: valid UTF-8
// without a control character, which would also break the list's lines.
#include "WaitUntil.h"
#include "WestonInput.h"
#include "kadrix/winsys/WindowSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace winsys::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;  // titles with a NUL inside

class NullSink : public MessageSink {
public:
    void HandleMessage(Message&) override {}
};

// Runs the window system's loop until done() holds, for ten seconds at most; whether it held.
bool RunUntil(WindowSystem& system, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool held = done();
    const TimerId check = system.SetTimer(20, [&] {
        held = done();
        if (held || std::chrono::steady_clock::now() > deadline) system.PostQuitMessage(0);
    });
    if (!held) system.RunMessageLoop();
    system.KillTimer(check);
    return held;
}

TEST(WaylandTitleTest, AWindowsTitleGivenAtItsCreationOrLaterIsValidUtf8WithoutControlCharacters) {
    struct Case {
        std::string Given;
        std::string Shown;
    };
    // clang-format off
    const Case titles[] = {
        {"a\x1B]0;owned\x07 \x1B[31mred\nnext"s, "a\\e]0;owned\\x07 \\e[31mred\\nnext"s},
        {"cube.ply\0zero"s, "cube.ply\\x00zero"s},                                      // a NUL, which ended it
        {"\xFF spacj\xC4\x85 \xC2\x9B \xC0\xAF \xED\xA0\x80"s, "\\xFF spacj\u0105 \\u009B \\xC0\\xAF \\xED\\xA0\\x80"s},
    };
    // clang-format on
    std::unique_ptr<WindowSystem> system = ConnectToDisplay(Backend::Wayland);
    kadrix::testing::WestonInput compositor;
    NullSink sink;
    const auto titled = [&](const std::string& title) {
        const auto view = compositor.Find(title);
        return view.has_value() && view->Title == title;
    };
    for (const Case& title : titles) {
        HWND window = system->CreateWindow({100, 80, 300, 200, title.Given, "KadrixTitle"}, &sink);
        system->ShowWindow(window, SW_SHOW);
        EXPECT_TRUE(RunUntil(*system, [&] { return titled(title.Shown); })) << title.Shown;
        system->SetWindowText(window, "plain");
        EXPECT_TRUE(RunUntil(*system, [&] { return titled("plain"); }));
        system->SetWindowText(window, title.Given);
        EXPECT_TRUE(RunUntil(*system, [&] { return titled(title.Shown); })) << title.Shown;
        system->DestroyWindow(window);
    }
}

}  // namespace
}  // namespace winsys::test
