// Maximising and restoring, fullscreen and back, by the program and by the user through the window manager.
#include "X11TestSupport.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

namespace winsys::test {
namespace {

// Position and size in screen pixels, not left, top, right and bottom. The defaulted comparison
// lets EXPECT_EQ compare all four at once.
struct Rect {
    int Left, Top, Width, Height;
    bool operator==(const Rect&) const = default;
};

// GoogleTest prints a failed comparison through this, as in "400x300 at (120,90)", instead of as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.Width << "x" << r.Height << " at (" << r.Left << "," << r.Top << ")";
}

// The window is driven through system_, while outside_, a separate connection, plays the user or
// the window manager and reads what the server holds. The two connections have no common order of
// requests, so the tests put XSync, RunFor or RunUntil between an action on one and a check on the
// other.
class ShowWindowTest : public X11Test {
protected:
    Rect WindowRect() {
        Rect r{};
        system_->GetWindowRect(window_, r.Left, r.Top, r.Width, r.Height);
        return r;
    }

    // The area a maximised window should fill: the first four numbers of _NET_WORKAREA, which are
    // x, y, width and height of the first desktop. Without that property, as when no window
    // manager runs, count stays 0 and the whole screen is returned.
    Rect WorkArea() {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(outside_, DefaultRootWindow(outside_), OutsideAtom("_NET_WORKAREA"), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data);
        Rect area{0, 0, DisplayWidth(outside_, 0), DisplayHeight(outside_, 0)};
        if (count == 4) {
            // Xlib hands out items of format 32 as an array of long, even where long has 64 bits,
            // so reading them as 32-bit integers would give wrong values.
            long* v = reinterpret_cast<long*>(data);
            area = Rect{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
        }
        if (data != nullptr) {
            XFree(data);
        }
        return area;
    }

    Size ClientSize() {
        Size size{};
        system_->GetClientSize(window_, size.Width, size.Height);
        return size;
    }

    // What a pager or a keyboard shortcut of the window manager does.
    void MaximizeFromOutside(bool maximize) {
        ChangeStateFromOutside(maximize, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    void FullscreenFromOutside(bool fullscreen) {
        ChangeStateFromOutside(fullscreen, "_NET_WM_STATE_FULLSCREEN", nullptr);
    }
    // Sends the EWMH request to change one or two window states together. Maximising passes both
    // directions in one message, so the window manager can act on them as one change; fullscreen
    // has one state and leaves the second slot 0.
    void ChangeStateFromOutside(bool add, const char* first, const char* second) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Native(window_);
        event.xclient.message_type = OutsideAtom("_NET_WM_STATE");
        event.xclient.format = 32;
        // In _NET_WM_STATE, 1 adds the states and 0 removes them.
        event.xclient.data.l[0] = add ? 1 : 0;
        event.xclient.data.l[1] = static_cast<long>(OutsideAtom(first));
        event.xclient.data.l[2] = second != nullptr ? static_cast<long>(OutsideAtom(second)) : 0;
        event.xclient.data.l[3] = 2;  // from the user
        // The message names the client window but goes to the root window with the substructure
        // masks, because that is where a window manager listens for it.
        XSendEvent(outside_, DefaultRootWindow(outside_), False, SubstructureNotifyMask | SubstructureRedirectMask,
                   &event);
        // Flushing sends the request without waiting for its effect, so callers follow up with
        // RunUntil.
        XFlush(outside_);
    }

    // Xlib keeps these numbers from when outside_ was opened, and a RandR change does not update
    // them by itself. The RandR test therefore compares with literal sizes.
    Rect Screen() { return Rect{0, 0, DisplayWidth(outside_, 0), DisplayHeight(outside_, 0)}; }

    HWND window_ = nullptr;
};

TEST_F(ShowWindowTest, MaximiseAndRestore) {
    window_ = system_->CreateWindow({120, 90, 400, 300, "Max", "TKadrixForm"}, &sink_);
    // ShowWindow returns whether the window was visible before the call: FALSE at this first show,
    // TRUE for the maximise and restore below.
    EXPECT_EQ(system_->ShowWindow(window_, SW_SHOW), FALSE);
    RunFor(200ms);
    Rect normal = WindowRect();
    EXPECT_EQ(normal, (Rect{120, 90, 400, 300}));
    Size normalClient = ClientSize();

    EXPECT_EQ(system_->ShowWindow(window_, SW_SHOWMAXIMIZED), TRUE);
    // No loop has run yet: the size messages came during the call.
    Size maximized = SizeOf(sink_.Last(WM_SIZE));
    EXPECT_EQ(maximized, ClientSize());
    EXPECT_GT(maximized.Width, normalClient.Width);
    EXPECT_GT(maximized.Height, normalClient.Height);
    RunFor(200ms);
    EXPECT_EQ(WindowRect(), WorkArea());

    EXPECT_EQ(system_->ShowWindow(window_, SW_RESTORE), TRUE);
    // Checked before the loop runs again: restoring, like maximising, must deliver its WM_SIZE
    // during the call. The outer rectangle is compared after RunFor, when the window manager has
    // had time to place the frame.
    EXPECT_EQ(SizeOf(sink_.Last(WM_SIZE)), normalClient);
    RunFor(200ms);
    EXPECT_EQ(WindowRect(), normal);
    EXPECT_EQ(sink_.Count(WM_SYSCOMMAND), 0) << "our own requests are no system commands";
}

TEST_F(ShowWindowTest, MaximiseByTheUserIsASystemCommand) {
    if (!UnderWindowManager()) {
        GTEST_SKIP() << "needs a window manager";
    }
    window_ = system_->CreateWindow({120, 90, 400, 300, "User", "TKadrixForm"}, &sink_);
    system_->ShowWindow(window_, SW_SHOW);
    Size normalClient = ClientSize();

    MaximizeFromOutside(true);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_SYSCOMMAND) == 1; }));
    EXPECT_EQ(sink_.Last(WM_SYSCOMMAND).WParam, SC_MAXIMIZE);
    // The command and the new size are waited for separately, so the test does not depend on which
    // of them arrives first.
    EXPECT_TRUE(RunUntil([&] { return ClientSize().Width > normalClient.Width; }));

    MaximizeFromOutside(false);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_SYSCOMMAND) == 2; }));
    EXPECT_EQ(sink_.Last(WM_SYSCOMMAND).WParam, SC_RESTORE);
    EXPECT_TRUE(RunUntil([&] { return ClientSize() == normalClient; }));
}

// Fullscreen is the whole screen without a frame, under a window manager (_NET_WM_STATE_FULLSCREEN) and
// without one (the window placed over the screen), and the size and state from before come back.
TEST_F(ShowWindowTest, FullscreenAndBackTellTheirSizesBeforeReturning) {
    window_ = system_->CreateWindow({120, 90, 400, 300, "Full", "TKadrixForm"}, &sink_);
    system_->ShowWindow(window_, SW_SHOW);
    RunFor(200ms);
    const Rect normal = WindowRect();
    const Size normalClient = ClientSize();

    // SetFullscreen returns the state that holds after the call, not the one before: TRUE when
    // switched on, also when repeated, and FALSE when switched off.
    EXPECT_EQ(system_->SetFullscreen(window_, true), TRUE);
    EXPECT_EQ(SizeOf(sink_.Last(WM_SIZE)), (Size{Screen().Width, Screen().Height}));
    // Fullscreen is reported as SIZE_RESTORED although it covers the screen. SIZE_MAXIMIZED is
    // expected further down, when leaving fullscreen brings a maximised window back.
    EXPECT_EQ(sink_.Last(WM_SIZE).WParam, SIZE_RESTORED);
    RunFor(200ms);
    EXPECT_EQ(WindowRect(), Screen());
    EXPECT_EQ(system_->SetFullscreen(window_, true), TRUE) << "already";

    EXPECT_EQ(system_->SetFullscreen(window_, false), FALSE);
    EXPECT_EQ(SizeOf(sink_.Last(WM_SIZE)), normalClient);
    RunFor(200ms);
    EXPECT_EQ(WindowRect(), normal);

    // From maximised, and back to it.
    system_->ShowWindow(window_, SW_SHOWMAXIMIZED);
    RunFor(200ms);
    const Size maximized = ClientSize();
    EXPECT_EQ(system_->SetFullscreen(window_, true), TRUE);
    EXPECT_EQ(ClientSize(), (Size{Screen().Width, Screen().Height}));
    EXPECT_EQ(system_->SetFullscreen(window_, false), FALSE);
    EXPECT_EQ(ClientSize(), maximized);
    EXPECT_EQ(sink_.Last(WM_SIZE).WParam, SIZE_MAXIMIZED);
    RunFor(200ms);
    EXPECT_EQ(WindowRect(), WorkArea());
    system_->ShowWindow(window_, SW_RESTORE);
    EXPECT_EQ(ClientSize(), normalClient);
    EXPECT_EQ(sink_.Count(WM_SYSCOMMAND), 0) << "our own requests are no system commands";
}

TEST_F(ShowWindowTest, FullscreenAskedBeforeTheShowComesWithTheShow) {
    window_ = system_->CreateWindow({120, 90, 400, 300, "Early", "TKadrixForm"}, &sink_);
    // The window is not shown yet, so the request has to be remembered and applied by ShowWindow,
    // whose first client size is then already the whole screen.
    EXPECT_EQ(system_->SetFullscreen(window_, true), TRUE) << "to be, at the show";
    system_->ShowWindow(window_, SW_SHOW);
    EXPECT_EQ(ClientSize(), (Size{Screen().Width, Screen().Height}));
    RunFor(200ms);
    EXPECT_EQ(WindowRect(), Screen());
    // Back to the size asked for, as if it had been shown without.
    EXPECT_EQ(system_->SetFullscreen(window_, false), FALSE);
    RunFor(200ms);
    EXPECT_EQ(WindowRect(), (Rect{120, 90, 400, 300}));
}

TEST_F(ShowWindowTest, FullscreenByTheUserIsASystemCommandOnceTheProgramHasAsked) {
    if (!UnderWindowManager()) {
        GTEST_SKIP() << "needs a window manager";
    }
    window_ = system_->CreateWindow({120, 90, 400, 300, "User", "TKadrixForm"}, &sink_);
    system_->ShowWindow(window_, SW_SHOW);
    const Size normalClient = ClientSize();
    // A program that never asked sees the sizes alone, as before.
    FullscreenFromOutside(true);
    ASSERT_TRUE(RunUntil([&] { return ClientSize().Width == Screen().Width; }));
    FullscreenFromOutside(false);
    ASSERT_TRUE(RunUntil([&] { return ClientSize() == normalClient; }));
    EXPECT_EQ(sink_.Count(WM_SYSCOMMAND), 0);

    // Asking for the state the window already has changes no size, but it counts as having asked.
    // From here on the user's switches arrive as SC_FULLSCREEN and SC_WINDOWED.
    system_->SetFullscreen(window_, false);
    FullscreenFromOutside(true);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_SYSCOMMAND) == 1; }));
    EXPECT_EQ(sink_.Last(WM_SYSCOMMAND).WParam, SC_FULLSCREEN);
    EXPECT_TRUE(RunUntil([&] { return ClientSize().Width == Screen().Width; }));
    FullscreenFromOutside(false);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_SYSCOMMAND) == 2; }));
    EXPECT_EQ(sink_.Last(WM_SYSCOMMAND).WParam, SC_WINDOWED);
    EXPECT_TRUE(RunUntil([&] { return ClientSize() == normalClient; }));
}

// What the window manager announces is read once and read again when the announcement changes: a
// window manager that comes later is asked to maximise, one that has gone is not waited for.
TEST_F(ShowWindowTest, AWindowManagerThatComesAndGoesIsNoticed) {
    if (UnderWindowManager()) {
        GTEST_SKIP() << "plays a window manager itself";
    }
    window_ = system_->CreateWindow({120, 90, 400, 300, "Later", "TKadrixForm"}, &sink_);
    system_->ShowWindow(window_, SW_SHOW);
    RunFor(100ms);
    const Size normalClient = ClientSize();

    // An EWMH window manager appears that offers maximising but never acts.
    const ::Window root = DefaultRootWindow(outside_);
    // EWMH wants _NET_SUPPORTING_WM_CHECK on both the root window and this small window, each
    // naming the small one. That tells a live window manager from a property left behind. The
    // root's copy is written last, so whoever reacts to it finds the rest in place.
    const ::Window check = XCreateSimpleWindow(outside_, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(outside_, check, OutsideAtom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    Atom supported[] = {OutsideAtom("_NET_WM_STATE"), OutsideAtom("_NET_WM_STATE_MAXIMIZED_VERT"),
                        OutsideAtom("_NET_WM_STATE_MAXIMIZED_HORZ")};
    XChangeProperty(outside_, root, OutsideAtom("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(supported), 3);
    XChangeProperty(outside_, root, OutsideAtom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    // Messages sent to the root with the substructure masks reach any client that selected one of
    // them. This mask is enough to overhear the request, without claiming the redirect that a real
    // window manager holds.
    XSelectInput(outside_, root, SubstructureNotifyMask);
    XSync(outside_, False);
    RunFor(50ms);

    system_->ShowWindow(window_, SW_SHOWMAXIMIZED);
    XSync(outside_, False);
    bool asked = false;
    XEvent event;
    // Takes the window's client messages out of the queue one by one. Other protocols use the same
    // event type, so the message type decides whether maximising was asked for.
    while (XCheckTypedWindowEvent(outside_, Native(window_), ClientMessage, &event)) {
        asked |= event.xclient.message_type == OutsideAtom("_NET_WM_STATE");
    }
    EXPECT_TRUE(asked) << "the window manager that came later was not asked";
    EXPECT_EQ(ClientSize(), normalClient) << "nobody maximised it";

    // It goes away, leaving its announcement on the root window: maximising is done by hand again.
    XDestroyWindow(outside_, check);
    XSync(outside_, False);
    // Gives system_ a chance to handle the loss of the check window. The root property still names
    // it, so the property's presence alone must not count as a window manager.
    RunFor(50ms);
    system_->ShowWindow(window_, SW_SHOWMAXIMIZED);
    EXPECT_GT(ClientSize().Width, normalClient.Width);
    EXPECT_EQ(WindowRect(), WorkArea());
    // Root properties outlive this connection, so they are removed for whatever uses the display
    // next.
    XDeleteProperty(outside_, root, OutsideAtom("_NET_SUPPORTING_WM_CHECK"));
    XDeleteProperty(outside_, root, OutsideAtom("_NET_SUPPORTED"));
    XSync(outside_, False);
}

// The screen shrinks (a monitor changed through RandR): the screen size and a maximise without a window
// manager follow it.
TEST_F(ShowWindowTest, TheScreenSizeFollowsRandR) {
    if (UnderWindowManager()) {
        GTEST_SKIP() << "without a window manager, maximising uses the screen size itself";
    }
    window_ = system_->CreateWindow({120, 90, 400, 300, "RandR", "TKadrixForm"}, &sink_);
    system_->ShowWindow(window_, SW_SHOW);
    const int width = system_->ScreenWidth();
    const int height = system_->ScreenHeight();

    // Xvfb's one CRTC shows a mode of the whole screen: it goes off while the screen is smaller.
    const ::Window root = DefaultRootWindow(outside_);
    XRRScreenResources* resources = XRRGetScreenResources(outside_, root);
    ASSERT_NE(resources, nullptr);
    ASSERT_GE(resources->ncrtc, 1);
    const RRCrtc crtc = resources->crtcs[0];
    // Kept for the end of the test, where the CRTC gets back its position, mode, rotation and
    // outputs.
    XRRCrtcInfo* shown = XRRGetCrtcInfo(outside_, resources, crtc);
    ASSERT_NE(shown, nullptr);
    // No mode and no outputs switch the CRTC off. RandR refuses a screen size that does not
    // contain every active CRTC, so this has to come before the shrinking.
    XRRSetCrtcConfig(outside_, resources, crtc, CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
    XRRSetScreenSize(outside_, root, 1024, 768, 270, 203);
    XSync(outside_, False);

    // The new size becomes known through events, so the message loop has to run before ScreenWidth
    // and ScreenHeight can follow.
    EXPECT_TRUE(RunUntil([&] { return system_->ScreenWidth() == 1024 && system_->ScreenHeight() == 768; }));
    system_->ShowWindow(window_, SW_SHOWMAXIMIZED);
    EXPECT_EQ(WindowRect(), (Rect{0, 0, 1024, 768}));
    system_->ShowWindow(window_, SW_RESTORE);

    // The reverse order: the screen grows first, then the CRTC shows its old mode again. The last
    // two arguments are millimetres at 96 dots per inch, 25.4 mm each: 1024 * 254 / 960 gives 270,
    // the value used above for 1024 pixels.
    XRRSetScreenSize(outside_, root, width, height, width * 254 / 960, height * 254 / 960);
    XRRSetCrtcConfig(outside_, resources, crtc, CurrentTime, shown->x, shown->y, shown->mode, shown->rotation,
                     shown->outputs, shown->noutput);
    XSync(outside_, False);
    XRRFreeCrtcInfo(shown);
    XRRFreeScreenResources(resources);
    EXPECT_TRUE(RunUntil([&] { return system_->ScreenWidth() == width; }));
}

}  // namespace
}  // namespace winsys::test
