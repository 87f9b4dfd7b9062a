#include "X11TestSupport.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

namespace winsys::test {

void RecordingSink::HandleMessage(Message& message) {
    Messages.push_back(message);
    if (OnMessage) {
        OnMessage(message);
    }
}

int RecordingSink::Count(UINT msg) const {
    return static_cast<int>(Of(msg).size());
}

std::vector<Message> RecordingSink::Of(UINT msg) const {
    std::vector<Message> found;
    for (const Message& message : Messages) {
        if (message.Msg == msg) {
            found.push_back(message);
        }
    }
    return found;
}

Message RecordingSink::Last(UINT msg) const {
    std::vector<Message> found = Of(msg);
    EXPECT_FALSE(found.empty()) << "no message " << msg;
    return found.empty() ? Message{} : found.back();
}

Size SizeOf(const Message& wmSize) {
    auto packed = static_cast<std::uint32_t>(wmSize.LParam);
    return Size{LowWord(packed), HighWord(packed)};
}

void X11Test::SetUp() {
    system_ = ConnectToDisplay();
    outside_ = XOpenDisplay(nullptr);
    ASSERT_NE(outside_, nullptr);
}

void X11Test::TearDown() {
    system_.reset();
    if (outside_ != nullptr) {
        XCloseDisplay(outside_);
    }
}

HWND X11Test::CreateShown(const WindowParams& params) {
    HWND window = system_->CreateWindow(params, &sink_);
    system_->ShowWindow(window, SW_SHOW);
    RunUntil([&] { return sink_.Count(WM_PAINT) > 0; });
    return window;
}

::Window X11Test::Native(HWND window) {
    return dynamic_cast<x11::EventPump&>(*system_).NativeWindow(window);
}

void X11Test::Sync() {
    XSync(dynamic_cast<x11::EventPump&>(*system_).NativeDisplay(), False);
}

bool X11Test::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    bool reached = done();
    if (reached) {
        return true;
    }
    TimerId check = system_->SetTimer(5, [&] {
        reached = done();
        if (reached || std::chrono::steady_clock::now() > deadline) {
            system_->PostQuitMessage(0);
        }
    });
    system_->RunMessageLoop();
    system_->KillTimer(check);
    return reached;
}

void X11Test::RunFor(std::chrono::milliseconds time) {
    auto end = std::chrono::steady_clock::now() + time;
    RunUntil([end] { return std::chrono::steady_clock::now() >= end; }, time + 1s);
}

Atom X11Test::OutsideAtom(const char* name) {
    return XInternAtom(outside_, name, False);
}

bool X11Test::UnderWindowManager() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(outside_, DefaultRootWindow(outside_), OutsideAtom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                       XA_WINDOW, &type, &format, &count, &remaining, &data);
    if (data != nullptr) {
        XFree(data);
    }
    return count == 1;
}

void X11Test::OutsideOuterRect(::Window window, int& left, int& top, int& width, int& height) {
    // Walk up to the child of the root: the window manager's frame, or the window itself without one.
    ::Window root = DefaultRootWindow(outside_);
    ::Window current = window;
    for (;;) {
        ::Window rootReturn = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(outside_, current, &rootReturn, &parent, &children, &count);
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root || parent == 0) {
            break;
        }
        current = parent;
    }
    ::Window rootReturn = 0;
    int x = 0;
    int y = 0;
    unsigned w = 0;
    unsigned h = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(outside_, current, &rootReturn, &x, &y, &w, &h, &border, &depth);
    left = x;
    top = y;
    width = static_cast<int>(w + 2 * border);
    height = static_cast<int>(h + 2 * border);
}

void X11Test::FakeKey(unsigned long keysym, bool press) {
    KeyCode code = XKeysymToKeycode(outside_, keysym);
    ASSERT_NE(code, 0) << "no key for keysym " << keysym;
    XTestFakeKeyEvent(outside_, code, press ? True : False, CurrentTime);
    XSync(outside_, False);
}

void X11Test::FakeButton(unsigned button, bool press) {
    XTestFakeButtonEvent(outside_, button, press ? True : False, CurrentTime);
    XSync(outside_, False);
}

void X11Test::FakePointer(int rootX, int rootY) {
    XTestFakeMotionEvent(outside_, DefaultScreen(outside_), rootX, rootY, CurrentTime);
    XSync(outside_, False);
}

void X11Test::Focus(HWND window) {
    XSetInputFocus(outside_, Native(window), RevertToParent, CurrentTime);
    XSync(outside_, False);
}

}  // namespace winsys::test
