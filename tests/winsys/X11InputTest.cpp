// Real keyboard and pointer input, made with XTest, as the window's messages.
#include "X11TestSupport.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <thread>

namespace winsys::test {
namespace {

class InputTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        window_ = CreateShown({Left, Top, 300, 200, "Input", "TKadrixForm"});
        // Settle on the client's root position: under a window manager it sits inside the frame.
        ::Window child = 0;
        XTranslateCoordinates(outside_, Native(window_), DefaultRootWindow(outside_), 0, 0, &clientX_, &clientY_,
                              &child);
        FakePointer(clientX_ + 150, clientY_ + 100);
        Focus(window_);
        RunFor(100ms);
        sink_.Messages.clear();
    }

    void PointerAt(int x, int y) { FakePointer(clientX_ + x, clientY_ + y); }

    // Whether the window system selected XInput 2 motions on the window (for this connection).
    bool SelectsXInputMotion() {
        Display* display = dynamic_cast<x11::EventPump&>(*system_).NativeDisplay();
        int count = 0;
        XIEventMask* masks = XIGetSelectedEvents(display, Native(window_), &count);
        bool motion = false;
        for (int i = 0; i < count; ++i)
            motion = motion || (masks[i].mask_len > XI_Motion / 8 && XIMaskIsSet(masks[i].mask, XI_Motion));
        XFree(masks);
        return motion;
    }

    std::vector<Message> KeyMessages() const {
        std::vector<Message> keys;
        for (const Message& message : sink_.Messages) {
            if (message.Msg >= WM_KEYDOWN && message.Msg <= WM_SYSKEYUP) {
                keys.push_back(message);
            }
        }
        return keys;
    }

    static constexpr int Left = 300;
    static constexpr int Top = 250;
    HWND window_ = nullptr;
    int clientX_ = 0;
    int clientY_ = 0;
};

struct KeyStep {
    unsigned long Keysym;
    bool Press;
    std::chrono::milliseconds HoldFor = 0ms;  // beyond the server's auto-repeat delay, it repeats
};

struct ExpectedKey {
    UINT Msg;
    LPARAM Present;  // flags that must be set
    LPARAM Absent;   // flags that must be clear
};

struct KeyCase {
    const char* Name;
    std::vector<KeyStep> Steps;
    WPARAM VirtualKey;  // the messages of this key are compared
    std::vector<ExpectedKey> Expected;
    bool MoreMayFollow = false;  // Expected are only the first ones
};

// clang-format off
const KeyCase KeyCases[] = {
    {"LeftArrow", {{XK_Left, true}, {XK_Left, false}}, VK_LEFT,
     {{WM_KEYDOWN, 0, KF_UP | KF_REPEAT}, {WM_KEYUP, KF_UP, 0}}},
    {"LetterQ", {{XK_q, true}, {XK_q, false}}, 'Q', {{WM_KEYDOWN, 0, KF_SHIFT_HELD}, {WM_KEYUP, KF_UP, 0}}},
    {"LetterQWithCapsLock",
     {{XK_Caps_Lock, true}, {XK_Caps_Lock, false}, {XK_q, true}, {XK_q, false}, {XK_Caps_Lock, true},
      {XK_Caps_Lock, false}},
     'Q', {{WM_KEYDOWN, 0, KF_SHIFT_HELD}, {WM_KEYUP, KF_UP, 0}}},
    {"ShiftAlone", {{XK_Shift_L, true}, {XK_Shift_L, false}}, VK_SHIFT,
     {{WM_KEYDOWN, KF_SHIFT_HELD, 0}, {WM_KEYUP, KF_UP, 0}}},
    {"AltWithKey", {{XK_Alt_L, true}, {XK_x, true}, {XK_x, false}, {XK_Alt_L, false}}, 'X',
     {{WM_SYSKEYDOWN, KF_ALT_HELD, 0}, {WM_SYSKEYUP, KF_ALT_HELD | KF_UP, 0}}},
    {"AltGrWithArrow",
     {{XK_ISO_Level3_Shift, true}, {XK_Left, true}, {XK_Left, false}, {XK_ISO_Level3_Shift, false}}, VK_LEFT,
     {{WM_KEYDOWN, KF_CTRL_HELD | KF_ALT_HELD, 0}, {WM_KEYUP, KF_CTRL_HELD | KF_ALT_HELD | KF_UP, 0}}},
    {"AltGrAlone", {{XK_ISO_Level3_Shift, true}, {XK_ISO_Level3_Shift, false}}, VK_MENU,
     {{WM_KEYDOWN, KF_CTRL_HELD | KF_ALT_HELD, 0}, {WM_KEYUP, KF_UP, 0}}},
    {"KeypadDigitWithNumLock",
     {{XK_Num_Lock, true}, {XK_Num_Lock, false}, {XK_KP_Left, true}, {XK_KP_Left, false}, {XK_Num_Lock, true},
      {XK_Num_Lock, false}},
     VK_NUMPAD0 + 4, {{WM_KEYDOWN, 0, KF_SHIFT_HELD}, {WM_KEYUP, KF_UP, 0}}},
    {"KeypadArrowWithoutNumLock", {{XK_KP_Left, true}, {XK_KP_Left, false}}, VK_LEFT,
     {{WM_KEYDOWN, 0, KF_SHIFT_HELD}, {WM_KEYUP, KF_UP, 0}}},
    {"SuperKey", {{XK_Super_L, true}, {XK_Super_L, false}}, VK_LWIN, {{WM_KEYDOWN, 0, 0}, {WM_KEYUP, KF_UP, 0}}},
    {"MenuKey", {{XK_Menu, true}, {XK_Menu, false}}, VK_APPS, {{WM_KEYDOWN, 0, 0}, {WM_KEYUP, KF_UP, 0}}},
    {"KeyBesideLeftShift", {{XK_less, true}, {XK_less, false}}, VK_OEM_102,
     {{WM_KEYDOWN, 0, 0}, {WM_KEYUP, KF_UP, 0}}},
    {"AutoRepeat", {{XK_x, true, 1500ms}, {XK_x, false}}, 'X',
     {{WM_KEYDOWN, 0, KF_REPEAT | KF_UP}, {WM_KEYDOWN, KF_REPEAT, KF_UP}, {WM_KEYDOWN, KF_REPEAT, KF_UP}}, true},
};
// clang-format on

void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.Name; }

class KeyTest : public InputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, KeysBecomeKeyMessages) {
    const KeyCase& key = GetParam();
    for (const KeyStep& step : key.Steps) {
        FakeKey(step.Keysym, step.Press);
        RunFor(step.HoldFor);
    }
    std::vector<Message> messages;
    auto collect = [&] {
        messages.clear();
        for (const Message& message : KeyMessages()) {
            if (message.WParam == key.VirtualKey) {
                messages.push_back(message);
            }
        }
        return messages.size() >= key.Expected.size();
    };
    ASSERT_TRUE(RunUntil(collect));
    RunFor(50ms);
    collect();
    if (key.MoreMayFollow) {
        ASSERT_GE(messages.size(), key.Expected.size());
    } else {
        ASSERT_EQ(messages.size(), key.Expected.size());
    }
    for (size_t i = 0; i < key.Expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].Msg, key.Expected[i].Msg);
        EXPECT_EQ(messages[i].LParam & key.Expected[i].Present, key.Expected[i].Present);
        EXPECT_EQ(messages[i].LParam & key.Expected[i].Absent, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTest, ::testing::ValuesIn(KeyCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Keys that come while a maximise waits for its new size are held back and handled after it, in the
// order they were typed, even where more keys were already read in along with the size.
TEST_F(InputTest, KeysTypedDuringAMaximiseKeepTheirOrder) {
    bool toggled = false;
    bool keysBehindTheSize = false;
    sink_.OnMessage = [&](Message& message) {
        if (message.Msg == WM_KEYDOWN && message.WParam == VK_RETURN && !toggled) {
            toggled = true;
            // Typed while the window waits: these are held back.
            FakeKey(XK_a, true);
            FakeKey(XK_a, false);
            XSync(outside_, False);
            system_->ShowWindow(window_, SW_SHOWMAXIMIZED);
        } else if (message.Msg == WM_SIZE && toggled && !keysBehindTheSize) {
            keysBehindTheSize = true;
            // Typed as the new size comes, and read in with it, so they already wait in the queue
            // when the maximise returns.
            FakeKey(XK_b, true);
            FakeKey(XK_b, false);
            XSync(outside_, False);
            Sync();
        }
    };
    // All in the queue before the loop looks, so that its batch goes on after the press: the release
    // and a few property changes of no meaning to the window.
    FakeKey(XK_Return, true);
    FakeKey(XK_Return, false);
    const Atom padding = OutsideAtom("KADRIX_TEST_PADDING");
    for (unsigned char i = 0; i < 10; ++i) {
        XChangeProperty(outside_, Native(window_), padding, XA_INTEGER, 8, PropModeReplace, &i, 1);
    }
    XSync(outside_, False);
    Sync();
    std::vector<std::pair<UINT, WPARAM>> keys;
    ASSERT_TRUE(RunUntil([&] {
        keys.clear();
        for (const Message& message : KeyMessages()) keys.emplace_back(message.Msg, message.WParam);
        return keys.size() >= 6;
    }));
    const std::vector<std::pair<UINT, WPARAM>> typed{{WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN},
                                                     {WM_KEYDOWN, 'A'},       {WM_KEYUP, 'A'},
                                                     {WM_KEYDOWN, 'B'},       {WM_KEYUP, 'B'}};
    EXPECT_EQ(keys, typed);
    EXPECT_TRUE(keysBehindTheSize);
    for (const Message& message : KeyMessages()) {
        EXPECT_EQ(message.Msg == WM_KEYDOWN ? message.LParam & KF_REPEAT : 0, 0) << "no key down is a repeat";
    }
}

LPARAM Point(int x, int y) { return MakePointLParam(x, y); }

// The pointer as it is, and with smooth scrolling asked for: then the window's pointer events come
// through XInput 2, and the same hand gives the same messages (Xvfb's pointers have no scroll axes,
// so the wheel stays whole notches).
class PointerTest : public InputTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        InputTest::SetUp();
        if (!GetParam()) return;
        system_->SetSmoothScrolling(window_, true);
        ASSERT_TRUE(SelectsXInputMotion()) << "XInput 2 pointer events are selected";
        RunFor(50ms);
        sink_.Messages.clear();
    }

};

TEST_P(PointerTest, DragBeyondTheWindowKeepsReportingItsPosition) {
    PointerAt(50, 60);
    FakeButton(1, true);
    // A burst of moves that arrives at once: only the latest position matters.
    constexpr int steps = 40;
    for (int step = 1; step <= steps; ++step) {
        // Ends 30 left of and 20 above the client.
        XTestFakeMotionEvent(outside_, DefaultScreen(outside_), clientX_ + 50 - 2 * step, clientY_ + 60 - 2 * step,
                             CurrentTime);
    }
    XSync(outside_, False);
    FakeButton(1, false);
    // A window manager's click-to-focus grab replays the pointer's events as it gets round to them;
    // they are all queued for the window system before it looks.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_LBUTTONUP) == 1; }));

    Message down = sink_.Last(WM_LBUTTONDOWN);
    EXPECT_EQ(down.LParam, Point(50, 60));
    EXPECT_EQ(down.WParam, MK_LBUTTON);
    std::vector<Message> moves = sink_.Of(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    // All were queued before the loop looked: the move to the start point, then one for the whole burst,
    // merged across the window's edge (where the pointer left the window) too.
    EXPECT_LE(moves.size(), 2u) << "queued moves are merged";
    EXPECT_EQ(moves.back().LParam, Point(-30, -20));
    EXPECT_EQ(LowWord(static_cast<std::uint32_t>(moves.back().LParam)), 0xFFE2);
    EXPECT_EQ(moves.back().WParam, MK_LBUTTON);
    Message up = sink_.Last(WM_LBUTTONUP);
    EXPECT_EQ(up.LParam, Point(-30, -20));
    EXPECT_EQ(up.WParam, 0u);
}

TEST_P(PointerTest, WheelTurnsBothWays) {
    PointerAt(100, 100);
    FakeButton(4, true);
    FakeButton(4, false);
    FakeButton(5, true);
    FakeButton(5, false);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_MOUSEWHEEL) == 2; }));
    std::vector<Message> wheel = sink_.Of(WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<std::int16_t>(HighWord(wheel[0].WParam)), WHEEL_DELTA);
    EXPECT_EQ(static_cast<std::int16_t>(HighWord(wheel[1].WParam)), -WHEEL_DELTA);
    EXPECT_EQ(sink_.Count(WM_LBUTTONDOWN) + sink_.Count(WM_MBUTTONDOWN) + sink_.Count(WM_RBUTTONDOWN), 0);
}

TEST_P(PointerTest, SecondQuickClickIsADoubleClick) {
    // Clicks as a hand makes them, tens of milliseconds apart: a window manager's click-to-focus grab
    // freezes the pointer on a press until it replays it, and back-to-back fake clicks race with that.
    const auto click = [&](int x, int y) {
        PointerAt(x, y);
        FakeButton(1, true);
        std::this_thread::sleep_for(30ms);
        FakeButton(1, false);
        std::this_thread::sleep_for(30ms);
    };
    click(100, 100);
    click(101, 99);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_LBUTTONUP) == 2; }));
    EXPECT_EQ(sink_.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(sink_.Count(WM_LBUTTONDBLCLK), 1);
}

TEST_F(InputTest, SmoothScrollingCanBeTurnedOffAgain) {
    system_->SetSmoothScrolling(window_, true);
    ASSERT_TRUE(SelectsXInputMotion());
    system_->SetSmoothScrolling(window_, false);
    EXPECT_FALSE(SelectsXInputMotion());
    PointerAt(120, 90);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_MOUSEMOVE) > 0; })) << "core motions come again";
}

INSTANTIATE_TEST_SUITE_P(Smooth, PointerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "XInput2" : "Core"; });

}  // namespace
}  // namespace winsys::test
