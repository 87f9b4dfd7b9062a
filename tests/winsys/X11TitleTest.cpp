// The titles of a program's windows and boxes as the window manager reads them (_NET_WM_NAME and
// WM_NAME, as xprop does), whatever bytes the program gave: valid UTF-8 without a control character.
#include "Input.h"
#include "WaitUntil.h"
#include "XProbe.h"
#include "kadrix/winsys/WindowSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace winsys::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;  // titles with a NUL inside
using kadrix::testing::WaitUntil;
using kadrix::testing::WindowId;
using kadrix::testing::XProbe;

class NullSink : public MessageSink {
public:
    void HandleMessage(Message&) override {}
};

struct TitleCase {
    std::string Given;
    std::string Shown;
};

// clang-format off
const TitleCase Titles[] = {
    {"a\x1B]0;owned\x07 \x1B[31mred\x1B[0m"s, "a\\e]0;owned\\x07 \\e[31mred\\e[0m"s},    // escape sequences, the bell
    {"cube.ply\0zero"s, "cube.ply\\x00zero"s},                                          // a NUL
    {"\xFF\xFE z spacj\xC4\x85 \xC4"s, "\\xFF\\xFE z spacj\u0105 \\xC4"s},           // stray and truncated bytes
    {"\xC2\x9B" "31m \x9B" "0m"s, "\\u009B31m \\x9B0m"s},                               // C1 as UTF-8 and as Latin-1
    // An overlong form, a surrogate, beyond U+10FFFF.
    {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80"s, "\\xC0\\xAF \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80"s},
    {"line\nbreak\tend\x7F"s, "line\\nbreak\\tend\\x7F"s},
    {"z spacj\u0105.ply (1 of 2) \\x41"s, "z spacj\u0105.ply (1 of 2) \\x41"s},   // printable: as it is
};
// clang-format on

class TitleTest : public ::testing::Test {
protected:
    std::unique_ptr<WindowSystem> system_ = ConnectToDisplay(Backend::X11);
    XProbe probe_;
    NullSink sink_;

    // The window of the title, waited for; what both its names say, UTF-8 and legacy, must be it.
    void ExpectNamed(WindowId window, const std::string& shown) {
        EXPECT_TRUE(WaitUntil([&] { return probe_.NetWmName(window) == shown; }, 5s))
            << "_NET_WM_NAME is \"" << probe_.NetWmName(window).value_or("(none)") << "\", wanted \"" << shown << "\"";
        EXPECT_EQ(probe_.LegacyName(window), shown) << "WM_NAME";
    }
};

TEST_F(TitleTest, AWindowsTitleGivenAtItsCreationOrLaterIsValidUtf8WithoutControlCharacters) {
    for (const TitleCase& title : Titles) {
        HWND window = system_->CreateWindow({100, 80, 300, 200, title.Given, "KadrixTitle"}, &sink_);
        system_->ShowWindow(window, SW_SHOW);
        const WindowId shown = probe_.WaitForWindow({.pid = getpid(), .title = std::nullopt});
        ExpectNamed(shown, title.Shown);
        // And when the program changes it: a plain title first, then the given one again.
        system_->SetWindowText(window, "plain");
        ExpectNamed(shown, "plain");
        system_->SetWindowText(window, title.Given);
        ExpectNamed(shown, title.Shown);
        system_->DestroyWindow(window);
        EXPECT_TRUE(WaitUntil([&] { return !probe_.Exists(shown); }, 5s));
    }
}

TEST_F(TitleTest, AMessageBoxsCaptionIsAsATitle) {
    kadrix::testing::Input input(probe_);
    std::string named;
    bool legacyToo = false;
    // The box, once it shows, is read and closed as a user would.
    const TimerId closer = system_->SetTimer(50, [&] {
        const auto box = probe_.FindWindow({.pid = getpid(), .title = std::nullopt});
        if (!box || !named.empty()) return;
        named = probe_.NetWmName(*box).value_or("(none)");
        legacyToo = probe_.LegacyName(*box) == Titles[0].Shown;
        input.SendDeleteWindow(*box);
    });
    system_->MessageBoxA(nullptr, "A line\nand another", Titles[0].Given.c_str(), MB_OK);
    system_->KillTimer(closer);
    EXPECT_EQ(named, Titles[0].Shown);
    EXPECT_TRUE(legacyToo);
}

}  // namespace
}  // namespace winsys::test
