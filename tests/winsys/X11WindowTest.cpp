// Windows as the window manager and the rest of the desktop see them, and the messages of their life.
#include "X11TestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace winsys::test {
namespace {

class WindowTest : public X11Test {};

// The window is created but never shown, so every property read here must already be there before
// the first map, which is when a window manager reads them.
TEST_F(WindowTest, TellsTheDesktopWhatItIs) {
    HWND window = system_->CreateWindow({10, 20, 300, 200, "Kadrix ąęł", "TKadrixForm"}, &sink_);
    ::Window native = Native(window);
    // The names are set on the window system's connection and read on another. X keeps requests in
    // order only within one connection, so without this wait the reads could overtake the writes.
    Sync();

    EXPECT_EQ(probe_->NetWmName(native), "Kadrix ąęł");
    EXPECT_EQ(probe_->LegacyName(native), "Kadrix ąęł");
    EXPECT_EQ(probe_->Pid(native), getpid());

    XClassHint hint{};
    // Success hands over two separately allocated strings, hence the two XFree calls below. The
    // assertion stops the test before null pointers are compared.
    ASSERT_NE(XGetClassHint(outside_, native, &hint), 0);
    EXPECT_STREQ(hint.res_class, "TKadrixForm");
    EXPECT_STREQ(hint.res_name, program_invocation_short_name) << "the instance is the program's";
    XFree(hint.res_name);
    XFree(hint.res_class);

    XTextProperty machine{};
    ASSERT_NE(XGetWMClientMachine(outside_, native, &machine), 0);
    // The array is zeroed and gethostname is told one byte less than its size, so the last byte
    // stays a terminator even when a name fills the rest.
    char host[HOST_NAME_MAX + 1] = "";
    gethostname(host, sizeof host - 1);
    // A text property carries its length in nitems, so the comparison goes by that and not by a
    // terminator.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(machine.value), machine.nitems), host);
    XFree(machine.value);

    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_NE(XGetWMProtocols(outside_, native, &protocols, &count), 0);
    // Exactly one, so an atom listed twice fails as well as a missing one.
    EXPECT_EQ(std::count(protocols, protocols + count, OutsideAtom("WM_DELETE_WINDOW")), 1);
    XFree(protocols);

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(outside_, native, &hints, &supplied), 0);
    // USPosition marks the position as the user's choice, which asks a window manager to keep it.
    // With north-west gravity that position is the corner of the frame, not of the client area
    // inside it.
    EXPECT_TRUE(hints.flags & USPosition);
    EXPECT_TRUE(hints.flags & PWinGravity);
    EXPECT_EQ(hints.win_gravity, NorthWestGravity);

    // Both name properties must follow a later change too, not only the text given at creation.
    system_->SetWindowText(window, "Zażółć gęślą jaźń");
    Sync();
    EXPECT_EQ(probe_->NetWmName(native), "Zażółć gęślą jaźń");
    EXPECT_EQ(probe_->LegacyName(native), "Zażółć gęślą jaźń");
}

TEST_F(WindowTest, OuterRectangleIsTheRequestedOne) {
    HWND window = CreateShown({193, 169, 870, 500, "Outer", "TKadrixForm"});
    // Give a late frame correction the chance to be seen as the desktop sees it.
    RunFor(200ms);

    int left = 0, top = 0, width = 0, height = 0;
    system_->GetWindowRect(window, left, top, width, height);
    EXPECT_EQ(left, 193);
    EXPECT_EQ(top, 169);
    EXPECT_EQ(width, 870);
    EXPECT_EQ(height, 500);

    // The same rectangle measured over the second connection, so that the window system's own
    // bookkeeping is not the only witness.
    EXPECT_EQ(probe_->OuterGeometry(Native(window)), (kadrix::testing::Rect{193, 169, 870, 500}));

    XWindowAttributes attributes{};
    XGetWindowAttributes(outside_, Native(window), &attributes);
    int clientWidth = 0, clientHeight = 0;
    system_->GetClientSize(window, clientWidth, clientHeight);
    EXPECT_EQ(clientWidth, attributes.width);
    EXPECT_EQ(clientHeight, attributes.height);
    // WM_SIZE must carry the client size. Under a window manager that is smaller than the outer
    // rectangle asked for, so the two cannot be confused.
    EXPECT_EQ(SizeOf(sink_.Last(WM_SIZE)), (Size{clientWidth, clientHeight}));
    if (UnderWindowManager()) {
        EXPECT_LT(clientHeight, 500) << "the frame's title bar comes out of the requested height";
    }
}

// First the size told at creation, before any event is handled, then one that only the server can
// report.
TEST_F(WindowTest, SizeMessagesFollowTheClientSize) {
    HWND window = system_->CreateWindow({50, 50, 320, 240, "Sizes", "TKadrixForm"}, &sink_);
    // Sent during creation: the window's first message.
    ASSERT_EQ(sink_.Messages.size(), 1u);
    EXPECT_EQ(sink_.Messages[0].Msg, WM_SIZE);
    EXPECT_EQ(sink_.Messages[0].WParam, SIZE_RESTORED);
    EXPECT_EQ(SizeOf(sink_.Messages[0]), (Size{320, 240}));
    int width = 0, height = 0;
    system_->GetClientSize(window, width, height);
    EXPECT_EQ((Size{width, height}), (Size{320, 240}));

    system_->ShowWindow(window, SW_SHOW);
    // Another connection resizes the window, so the new size can reach the window system only as
    // an event. The flush is needed because RunUntil serves the other connection and would leave
    // this request in Xlib's buffer.
    XResizeWindow(outside_, Native(window), 411, 311);
    XFlush(outside_);
    // Last fails the test when there is no WM_SIZE at all. The one from creation is already
    // recorded, so polling it is fine from the first check.
    ASSERT_TRUE(RunUntil([&] { return SizeOf(sink_.Last(WM_SIZE)) == Size{411, 311}; }));
    system_->GetClientSize(window, width, height);
    EXPECT_EQ((Size{width, height}), (Size{411, 311}));
    EXPECT_EQ(sink_.Count(WM_SIZING), 0);
}

TEST_F(WindowTest, SizesGivenBeforeTheShowAreNotToldAgainWhenTheirEventsArrive) {
    if (UnderWindowManager()) {
        // A window manager carries out each request in its own time, and each of its answers is the
        // window's size at that moment; only answers that are queued together are known to be old.
        GTEST_SKIP() << "the server's own order of sizes, without a window manager";
    }
    HWND window = system_->CreateWindow({50, 50, 320, 240, "Sizes", "TKadrixForm"}, &sink_);
    system_->SetClientSize(window, 870, 240);
    system_->SetClientSize(window, 870, 500);
    Sync();  // both configure events wait in the queue, as they do behind a long load
    // Three sizes by now: 320x240 from creation, then 870x240 and 870x500 from the two calls, all
    // told without the loop having run.
    const auto before = sink_.Of(WM_SIZE);
    ASSERT_EQ(before.size(), 3u) << "an unmapped window is told its sizes at once";
    system_->ShowWindow(window, SW_SHOW);
    RunFor(200ms);
    const auto after = sink_.Of(WM_SIZE);
    // Skips the three messages already counted. No further message at all passes too; a late
    // 870x240 from the first queued event does not.
    for (auto size = after.begin() + 3; size != after.end(); ++size)
        EXPECT_EQ(SizeOf(*size), (Size{870, 500})) << "a stale size came back after the show";
}

TEST_F(WindowTest, ExposureGivesOnePaint) {
    HWND window = CreateShown({50, 50, 320, 240, "Paint", "TKadrixForm"});
    RunFor(100ms);
    // Taken after the paints of the show itself have settled, so that only the exposure made below
    // is counted.
    int before = sink_.Count(WM_PAINT);
    // Zero width and height reach to the window's edges, and True makes the server send the
    // exposure for the cleared area.
    XClearArea(outside_, Native(window), 0, 0, 0, 0, True);
    XFlush(outside_);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_PAINT) > before; }));
    // RunUntil returns at the first new paint; this extra time lets a second one show itself.
    RunFor(100ms);
    EXPECT_EQ(sink_.Count(WM_PAINT), before + 1);
}

TEST_F(WindowTest, CloseRequestAndDestruction) {
    HWND window = CreateShown({50, 50, 320, 240, "Close", "TKadrixForm"});
    ::Window native = Native(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = native;
    event.xclient.message_type = OutsideAtom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(OutsideAtom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the event to the client that created the window, whatever
    // events it has selected.
    XSendEvent(outside_, native, False, NoEventMask, &event);
    XFlush(outside_);
    ASSERT_TRUE(RunUntil([&] { return sink_.Count(WM_CLOSE) == 1; }));

    system_->DestroyWindow(window);
    // No loop runs between the call and this check, so WM_DESTROY has to be sent from within
    // DestroyWindow.
    EXPECT_EQ(sink_.Messages.back().Msg, WM_DESTROY);
    XSync(outside_, False);
    XWindowAttributes attributes{};
    // The window system's error handler, which serves the whole process, survives the BadWindow.
    EXPECT_EQ(XGetWindowAttributes(outside_, native, &attributes), 0) << "the native window is gone";
}

TEST_F(WindowTest, AnswersAWindowManagersPingFromTheLoop) {
    HWND window = CreateShown({50, 50, 320, 240, "Ping", "TKadrixForm"});
    ::Window native = Native(window);
    ::Window root = DefaultRootWindow(outside_);
    // A client answers a ping by sending the message on to the root window, where only clients
    // that selected substructure events see it. Selected before the ping goes out, or a quick
    // answer could be missed.
    XSelectInput(outside_, root, SubstructureNotifyMask);
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = native;
    ping.xclient.message_type = OutsideAtom("WM_PROTOCOLS");
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(OutsideAtom("_NET_WM_PING"));
    ping.xclient.data.l[1] = 4242;  // the timestamp the answer must carry back
    ping.xclient.data.l[2] = static_cast<long>(native);
    XSendEvent(outside_, native, False, NoEventMask, &ping);
    XFlush(outside_);

    bool answered = false;
    // The loop serves the window system's connection while this check drains the outside one.
    // Other client messages may reach the root as well, so all waiting ones are looked at and a
    // match is kept.
    ASSERT_TRUE(RunUntil([&] {
        XEvent event;
        while (XCheckTypedWindowEvent(outside_, root, ClientMessage, &event))
            answered |= event.xclient.data.l[0] == static_cast<long>(OutsideAtom("_NET_WM_PING")) &&
                        event.xclient.data.l[1] == 4242 && event.xclient.data.l[2] == static_cast<long>(native);
        return answered;
    }));
    // Ping and close request arrive under the same WM_PROTOCOLS type and differ only in the first
    // data item.
    EXPECT_EQ(sink_.Count(WM_CLOSE), 0);
}

TEST_F(WindowTest, NullHandlesAreHarmless) {
    // Non-zero at the start, so that a call which leaves its outputs untouched is caught: the
    // first sum would stay 3, and the second 7 from c and d.
    int a = 1, b = 2, c = 3, d = 4;
    system_->DestroyWindow(nullptr);
    EXPECT_EQ(system_->ShowWindow(nullptr, SW_SHOW), FALSE);
    system_->SetWindowText(nullptr, "x");
    system_->GetClientSize(nullptr, a, b);
    EXPECT_EQ(a + b, 0);
    system_->GetWindowRect(nullptr, a, b, c, d);
    EXPECT_EQ(a + b + c + d, 0);
    EXPECT_EQ(system_->GetDC(nullptr), nullptr);
    EXPECT_EQ(system_->ReleaseDC(nullptr, nullptr), 0);
    PIXELFORMATDESCRIPTOR descriptor{};
    EXPECT_EQ(system_->ChoosePixelFormat(nullptr, &descriptor), 0);
    EXPECT_EQ(system_->SetPixelFormat(nullptr, 1, &descriptor), FALSE);
    EXPECT_EQ(system_->wglCreateContext(nullptr), nullptr);
    // Making no context current is a valid request even when none was, hence TRUE here but FALSE
    // for deleting a null context.
    EXPECT_EQ(system_->wglMakeCurrent(nullptr, nullptr), TRUE);
    EXPECT_EQ(system_->wglDeleteContext(nullptr), FALSE);
    EXPECT_EQ(system_->wglGetCurrentContext(), nullptr);
    EXPECT_EQ(system_->SwapBuffers(nullptr), FALSE);
    system_->KillTimer(0);
}

}  // namespace
}  // namespace winsys::test
