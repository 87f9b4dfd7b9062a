// The test support against a real X server: a small Xlib program is started, found, looked at,
// captured, typed and clicked at, and closed, with and without a window manager.
#include <gtest/gtest.h>

#include "Capture.h"
#include "ChildProcess.h"
#include "Input.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

// Generous, so that a loaded machine never fails these; a passing test does not wait for it.
constexpr auto kPatience = 20s;
constexpr Rgb kRed{255, 0, 0};

class WindowDrivingTest : public ::testing::Test {
protected:
    // Starts the fixture program and waits for a window of it.
    WindowId Start(const std::vector<std::string>& arguments = {}) {
        // A second call in one test replaces the child, and destroying the old ChildProcess kills
        // it. The search goes by the new pid, so a leftover window of the old one is not taken for
        // it.
        fixture_ = std::make_unique<ChildProcess>(FIXTURE_WINDOW, arguments);
        // The title is left open, so with --dialog either window may be returned; a test that
        // needs a certain one looks it up by title.
        return probe_.WaitForWindow({.pid = fixture_->Pid(), .title = std::nullopt}, kPatience);
    }

    // Waits until the line is on the fixture's stdout; the fixture's output is shown if it never is.
    void ExpectReported(const std::string& line) {
        // The newline makes the match run to the end of the line, so that "drag 60 5" would not be
        // satisfied by "drag 60 50".
        EXPECT_TRUE(fixture_->WaitForStdout(line + "\n", kPatience))
            << "expected \"" << line << "\"; the fixture wrote:\n"
            << fixture_->Stdout() << fixture_->Stderr();
    }

    bool UnderWindowManager() const { return probe_.WindowManagerName().has_value(); }

    XProbe probe_;
    // Built from the probe, so it must be declared after it. Members are destroyed in reverse
    // order, so the fixture program ends first, then the input, then the probe.
    Input input_{probe_};
    std::unique_ptr<ChildProcess> fixture_;
};

TEST_F(WindowDrivingTest, FindsTheWindowOfAProcessAndReadsWhatItSaysOfItself) {
    WindowId window = Start();
    char host[256] = {};
    // Leaving out the last byte keeps the name terminated even if it is cut short.
    gethostname(host, sizeof host - 1);

    EXPECT_EQ(probe_.Title(window), "Próba");
    EXPECT_EQ(probe_.Pid(window), fixture_->Pid());
    EXPECT_EQ(probe_.Class(window), (WindowClass{"fixture-window", "FixtureWindow"}));
    EXPECT_EQ(probe_.ClientMachine(window), host);
    EXPECT_EQ(probe_.WindowTypes(window), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
    EXPECT_EQ(probe_.TransientFor(window), std::nullopt);
    Rect client = probe_.ClientGeometry(window);
    EXPECT_EQ(client.width, 300);
    EXPECT_EQ(client.height, 200);

    EXPECT_EQ(probe_.TopLevelWindowsOf(fixture_->Pid()), std::vector<WindowId>{window});
    EXPECT_EQ(probe_.FindWindow({.pid = std::nullopt, .title = "Próba"}), window);
    EXPECT_EQ(probe_.FindWindow({.pid = fixture_->Pid(), .title = "Other"}), std::nullopt);
}

// Without _NET_WM_NAME the title comes from WM_NAME, which Xlib stores as Latin-1 STRING when it
// can and as COMPOUND_TEXT when it cannot.
TEST_F(WindowDrivingTest, ReadsTheTitleFromWmNameAlone) {
    // The titles cover the cases in turn: plain ASCII, Latin-1, and letters outside Latin-1 that
    // need COMPOUND_TEXT. Each pass starts a new fixture.
    for (const char* title : {"plain", "Próba", "Zażółć gęślą jaźń"}) {
        WindowId window = Start({"--title", title, "--no-net-wm-name"});
        EXPECT_EQ(probe_.Title(window), title);
    }
}

TEST_F(WindowDrivingTest, ListsADialogTransientForItsOwner) {
    Start({"--dialog"});
    // The owner's title is also the beginning of the dialog's, so the lookup has to compare whole
    // titles to tell the two apart.
    WindowId owner = probe_.WaitForWindow({.pid = fixture_->Pid(), .title = "Próba"}, kPatience);
    WindowId dialog = probe_.WaitForWindow({.pid = fixture_->Pid(), .title = "Próba dialog"}, kPatience);

    std::vector<WindowId> windows = probe_.TopLevelWindowsOf(fixture_->Pid());
    EXPECT_EQ(windows.size(), 2u);
    // Membership is tested because the order of the list is not part of what is checked.
    EXPECT_NE(std::find(windows.begin(), windows.end(), owner), windows.end());
    EXPECT_NE(std::find(windows.begin(), windows.end(), dialog), windows.end());
    EXPECT_EQ(probe_.TransientFor(dialog), owner);
    EXPECT_EQ(probe_.WindowTypes(dialog), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
    std::vector<std::string> states = probe_.States(dialog);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL"), states.end());
}

TEST_F(WindowDrivingTest, OuterGeometryHoldsTheFrameOfAWindowManager) {
    WindowId window = Start();
    Rect client = probe_.ClientGeometry(window);
    // With no window manager nothing puts a frame around the window: it is its own frame, the
    // outer and client rectangles agree, and there are no extents to read.
    if (!UnderWindowManager()) {
        EXPECT_EQ(probe_.FrameOf(window), window);
        EXPECT_EQ(probe_.OuterGeometry(window), client);
        EXPECT_EQ(probe_.FrameExtentsOf(window), std::nullopt);
        return;
    }
    // The window manager publishes the extents in its own time, possibly after the window was
    // found. Waiting for them also makes the dereference below valid.
    ASSERT_TRUE(WaitUntil([&] { return probe_.FrameExtentsOf(window).has_value(); }, kPatience));
    FrameExtents frame = *probe_.FrameExtentsOf(window);
    EXPECT_GT(frame.top, 0) << "a title bar";
    EXPECT_NE(probe_.FrameOf(window), window);
    // For example, a client area at (100, 100) of 300x200 with extents of 1 at the left, right and
    // bottom and 20 at the top gives (99, 80) and 302x221.
    EXPECT_EQ(probe_.OuterGeometry(window),
              (Rect{client.x - frame.left, client.y - frame.top, client.width + frame.left + frame.right,
                    client.height + frame.top + frame.bottom}));
}

TEST_F(WindowDrivingTest, CapturesTheWindowAndTheScreenAroundIt) {
    WindowId window = Start();
    Rect client = probe_.ClientGeometry(window);
    // The server paints the background only once the window is exposed.
    ASSERT_TRUE(
        WaitUntil([&] { return CaptureWindow(probe_, window).CountPixels(Near(kRed)) == 300 * 200; }, kPatience));

    // The client rectangle is in screen coordinates, so cutting it out of the screen must give the
    // same pixels as capturing the window itself.
    EXPECT_EQ(CaptureScreen(probe_, client), CaptureWindow(probe_, window));
    // A margin of 20 on each side, clipped to the screen. For a window at (0, 0) the left and top
    // margins vanish and the result is (0, 0) with 320x220, so the offset of the red area is
    // computed from the clipped rectangle and not assumed to be 20.
    Rect around =
        Intersection(probe_.ScreenRect(), Rect{client.x - 20, client.y - 20, client.width + 40, client.height + 40});
    Image screen = CaptureScreen(probe_, around);
    EXPECT_EQ(screen.BoundingBox(Near(kRed)), (Rect{client.x - around.x, client.y - around.y, 300, 200}));
    Image part = CaptureWindow(probe_, window, Rect{10, 20, 30, 40});
    EXPECT_EQ(part.Width(), 30);
    EXPECT_EQ(part.Height(), 40);
    // The last pixel of the 30x40 part, which shows that the image is filled up to its far corner.
    EXPECT_EQ(part.Pixel(29, 39), kRed);
}

TEST_F(WindowDrivingTest, KeysReachTheFocusedWindowWithTheirModifiers) {
    struct Case {
        KeySymbol symbol;
        std::initializer_list<Modifier> modifiers;
        const char* reported;
    };
    // In the X state mask Shift is 1, Control 4 and Alt, as Mod1, 8. A and the exclamation mark
    // list no modifier but report 0x1, because tapping a shifted symbol has to press Shift as
    // well. Control with Shift gives 4 + 1 = 5.
    const Case cases[] = {
        {XK_a, {}, "key-press a state=0x0"},
        {XK_A, {}, "key-press A state=0x1"},
        {XK_exclam, {}, "key-press exclam state=0x1"},
        {XK_Escape, {}, "key-press Escape state=0x0"},
        {XK_b, {Modifier::Control}, "key-press b state=0x4"},
        {XK_c, {Modifier::Alt}, "key-press c state=0x8"},
        {XK_D, {Modifier::Control, Modifier::Shift}, "key-press D state=0x5"},
    };
    WindowId window = Start();
    // Key events go to the window with the focus, wherever the pointer is, so this has to come
    // before the first tap.
    input_.Focus(window);
    for (const Case& c : cases) {
        // The modifiers stay down as long as this object lives, so it needs a name; a temporary
        // would be gone before the tap. It ends with each pass, which keeps Control of one case
        // out of the state of the next.
        HeldModifiers held = input_.Hold(c.modifiers);
        input_.TapKey(c.symbol);
        ExpectReported(c.reported);
    }
}

TEST_F(WindowDrivingTest, ButtonsReachTheWindowUnderThePointer) {
    struct Case {
        int button;
        Point at;
        const char* pressed;
        const char* released;
    };
    // Positions are relative to the window: (0, 0) and (299, 199) are the first and last pixels of
    // its 300x200. Buttons 4 and 5 are the wheel in X and come as a press and release like the
    // others.
    const Case cases[] = {
        {1, {10, 20}, "button-press 1 10 20", "button-release 1 10 20"},
        {3, {299, 199}, "button-press 3 299 199", "button-release 3 299 199"},
        {4, {150, 100}, "button-press 4 150 100", "button-release 4 150 100"},
        {5, {0, 0}, "button-press 5 0 0", "button-release 5 0 0"},
    };
    WindowId window = Start();
    for (const Case& c : cases) {
        input_.Click(window, c.at, c.button);
        ExpectReported(c.pressed);
        ExpectReported(c.released);
    }
}

TEST_F(WindowDrivingTest, DragsAlongAPath) {
    WindowId window = Start();
    // The button goes down at the first point and up at the last. The fixture selects motion only
    // while a button is held, so the drag lines also prove that it stayed down on the way.
    input_.Drag(window, {{20, 20}, {60, 50}, {120, 90}}, 1, 5ms);
    ExpectReported("button-press 1 20 20");
    ExpectReported("drag 60 50");
    ExpectReported("drag 120 90");
    ExpectReported("button-release 1 120 90");
}

TEST_F(WindowDrivingTest, ClosesTheWindowWithWmDeleteWindow) {
    WindowId window = Start();
    // This only asks: the fixture leaves its event loop and returns 0, which tells a proper close
    // from a killed process.
    input_.SendDeleteWindow(window);
    EXPECT_EQ(fixture_->WaitForExit(kPatience), ExitStatus::Exited(0));
    // The server removes the window when it handles the end of the fixture's connection, which the
    // probe may see a little after the exit.
    EXPECT_TRUE(WaitUntil([&] { return !probe_.Exists(window); }, kPatience));
    EXPECT_TRUE(probe_.TopLevelWindowsOf(fixture_->Pid()).empty());
}

TEST_F(WindowDrivingTest, SaysWhichWindowDidNotAppear) {
    Start();
    try {
        // The title never matches, so this always uses up its whole timeout, which is therefore
        // short.
        probe_.WaitForWindow({.pid = fixture_->Pid(), .title = "Other"}, 100ms);
        FAIL() << "found a window that is not there";
    } catch (const std::runtime_error& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("titled \"Other\" appeared within 100 ms"), std::string::npos) << message;
        // The message also lists the window that was there, with its title and pid, so that a
        // failed wait can be understood from its text.
        EXPECT_NE(message.find("\"Próba\" pid " + std::to_string(fixture_->Pid())), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace kadrix::testing
