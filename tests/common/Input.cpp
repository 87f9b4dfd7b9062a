/*
 * Turns test actions into X events on the probe's connection. Pointer, button and key input goes
 * through XTEST and is followed by XSync, so the server has processed it before the call returns.
 * Closing a window and changing its state are instead client messages, sent to the window or to
 * the root. HeldModifiers presses its keys through an Input and releases them on destruction, so
 * that Input, and the probe it refers to, must outlive it.
 */
#include "Input.h"

#include "XRequests.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <thread>

namespace kadrix::testing {
namespace {

KeySymbol KeyOf(Modifier modifier) {
    switch (modifier) {
    case Modifier::Shift: return XK_Shift_L;
    case Modifier::Control: return XK_Control_L;
    case Modifier::Alt: return XK_Alt_L;
    }
    return XK_Shift_L;
}

}  // namespace

HeldModifiers::HeldModifiers(Input& input, std::initializer_list<Modifier> modifiers) : input_(input) {
    for (Modifier modifier : modifiers) {
        keys_.push_back(KeyOf(modifier));
        // The key is stored before it is pressed, and the destructor walks the same list to
        // release it.
        input_.PressKey(keys_.back());
    }
}

HeldModifiers::~HeldModifiers() {
    // Releases in the opposite order to the presses, as nested holds would: Control then Shift
    // pressed means Shift then Control released.
    for (auto key = keys_.rbegin(); key != keys_.rend(); ++key) {
        input_.ReleaseKey(*key);
    }
}

Input::Input(const XProbe& probe) : probe_(probe) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(probe_.Connection(), &eventBase, &errorBase, &major, &minor)) {
        throw std::runtime_error("the X server has no XTEST extension, so input cannot be faked");
    }
}

// ToRoot converts the window's coordinates to root ones, which the XTEST motion event expects.
void Input::MovePointer(WindowId window, Point at) { MovePointerOnScreen(probe_.ToRoot(window, at)); }

void Input::MovePointerOnScreen(Point rootAt) {
    Display* display = probe_.Connection();
    XTestFakeMotionEvent(display, DefaultScreen(display), rootAt.x, rootAt.y, CurrentTime);
    // XSync flushes the request and waits until the server has processed it; without it the event
    // could still sit in Xlib's buffer.
    XSync(display, False);
}

void Input::PressButton(int button) { FakeButton(button, true); }

void Input::ReleaseButton(int button) { FakeButton(button, false); }

void Input::Click(WindowId window, Point at, int button) {
    MovePointer(window, at);
    PressButton(button);
    ReleaseButton(button);
}

void Input::Drag(WindowId window, const std::vector<Point>& path, int button, std::chrono::milliseconds stepDelay) {
    if (path.empty()) {
        return;
    }
    MovePointer(window, path.front());
    PressButton(button);
    // A path of three points with the default delay makes two moves, each after a 10 ms pause,
    // before the release. A path of one point is just a click there.
    for (auto point = path.begin() + 1; point != path.end(); ++point) {
        std::this_thread::sleep_for(stepDelay);
        MovePointer(window, *point);
    }
    ReleaseButton(button);
}

void Input::PressKey(KeySymbol symbol) {
    // The lookup comes before any event, so a symbol without a key throws with nothing pressed.
    Key key = KeyFor(symbol);
    if (key.shifted) {
        FakeKey(KeyFor(XK_Shift_L).keycode, true);
    }
    FakeKey(key.keycode, true);
}

void Input::ReleaseKey(KeySymbol symbol) {
    Key key = KeyFor(symbol);
    // Mirrors PressKey: the key goes up while Shift is still down, and Shift follows.
    FakeKey(key.keycode, false);
    if (key.shifted) {
        FakeKey(KeyFor(XK_Shift_L).keycode, false);
    }
}

void Input::TapKey(KeySymbol symbol) {
    PressKey(symbol);
    ReleaseKey(symbol);
}

HeldModifiers Input::Hold(std::initializer_list<Modifier> modifiers) { return HeldModifiers(*this, modifiers); }

void Input::SendDeleteWindow(WindowId window) {
    Display* display = probe_.Connection();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // ICCCM: an empty event mask sends the message to the window's owner, whatever it selected.
    Checked(display, window, "send WM_DELETE_WINDOW",
            [&] { return XSendEvent(display, window, False, NoEventMask, &event); });
}

namespace {

// Asks for one or two states to be added or removed in a single message. The event's window field
// names the window concerned, although the message itself is sent to the root; a null second name
// leaves that slot 0.
void RequestState(const XProbe& probe, WindowId window, bool add, const char* first, const char* second) {
    Display* display = probe.Connection();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, first, False));
    event.xclient.data.l[2] = second != nullptr ? static_cast<long>(XInternAtom(display, second, False)) : 0;
    event.xclient.data.l[3] = 2;  // on the user's behalf, as a pager or a task bar asks
    // EWMH: the request goes to the root window, where the window manager listens.
    XSendEvent(display, probe.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

}  // namespace

void Input::RequestMaximise(WindowId window) {
    // Both directions travel in one request, so the window manager can apply them together instead
    // of maximising in two steps.
    RequestState(probe_, window, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

void Input::RequestFullscreen(WindowId window, bool on) {
    RequestState(probe_, window, on, "_NET_WM_STATE_FULLSCREEN", nullptr);
}

void Input::DestroyWindow(WindowId window) {
    Display* display = probe_.Connection();
    Checked(display, window, "destroy", [&] { return XDestroyWindow(display, window); });
}

void Input::Focus(WindowId window) {
    Display* display = probe_.Connection();
    // With RevertToParent the focus passes to the window's parent if the window stops being
    // viewable.
    Checked(display, window, "give the focus",
            [&] { return XSetInputFocus(display, window, RevertToParent, CurrentTime); });
}

Input::Key Input::KeyFor(KeySymbol symbol) const {
    Display* display = probe_.Connection();
    KeyCode keycode = XKeysymToKeycode(display, symbol);
    // XKeysymToKeycode returns 0 when no key has the symbol. XKeysymToString may return null as
    // well, in which case the message shows the number.
    if (keycode == 0) {
        const char* name = XKeysymToString(symbol);
        throw std::runtime_error(std::string("no key of the X server's keyboard map makes the symbol ") +
                                 (name != nullptr ? name : HexId(symbol)));
    }
    // Level 0 of a key is its plain symbol, level 1 the shifted one.
    bool plain = XkbKeycodeToKeysym(display, keycode, 0, 0) == symbol;
    // On a US layout XK_exclam shares a key with XK_1: level 0 is XK_1, level 1 matches, so
    // shifted is true. For XK_1 itself level 0 matches and Shift stays out of it.
    bool shifted = !plain && XkbKeycodeToKeysym(display, keycode, 0, 1) == symbol;
    return Key{keycode, shifted};
}

void Input::FakeKey(unsigned keycode, bool press) {
    Display* display = probe_.Connection();
    XTestFakeKeyEvent(display, keycode, press ? True : False, CurrentTime);
    XSync(display, False);
}

void Input::FakeButton(int button, bool press) {
    Display* display = probe_.Connection();
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), press ? True : False, CurrentTime);
    XSync(display, False);
}

}  // namespace kadrix::testing
