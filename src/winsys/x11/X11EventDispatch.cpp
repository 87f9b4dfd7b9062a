// X events turned into the messages of the windows they belong to.
#include "X11WindowSystem.h"

#include "X11Keys.h"
#include "PointerTranslation.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace winsys::x11 {

void X11WindowSystem::Dispatch(XEvent& event) {
    if (event.type == GenericEvent) {
        // An extension's event has no window of the core kind; XInput's are the only ones selected.
        if (xinput_.Owns(event)) OnXInput(event.xcookie);
        return;
    }
    WindowObject* window = Find(event.xany.window);
    if (event.type == MappingNotify) {
        // Xlib caches the keyboard mapping; it has to be told when the server's changes.
        XRefreshKeyboardMapping(&event.xmapping);
        modifiers_.Known = false;
        return;
    }
    if (event.type == PropertyNotify || event.type == DestroyNotify) {
        windowManager_.Changed(event);
    }
    // What a drag and drop says to a window of ours, and the files it hands over.
    if (xdnd_ && window != nullptr &&
        ((event.type == ClientMessage && xdnd_->OnClientMessage(event.xclient)) ||
         (event.type == SelectionNotify && xdnd_->OnSelectionNotify(event.xselection)) ||
         (event.type == PropertyNotify && xdnd_->OnPropertyNotify(event.xproperty)))) {
        return;
    }
    if (event.type == ConfigureNotify && event.xconfigure.window == RootWindow(display_, screen_)) {
        screenWidth_ = event.xconfigure.width;
        screenHeight_ = event.xconfigure.height;
        return;
    }
    if (window == nullptr) {
        return;  // the root window, a window of ours already destroyed, or one of a modal box
    }
    switch (event.type) {
    case Expose: OnExpose(*window, event.xexpose); break;
    case ConfigureNotify: OnConfigure(*window, event.xconfigure); break;
    case MapNotify: OnMap(*window); break;
    case UnmapNotify: OnUnmap(*window); break;
    case DestroyNotify: OnDestroyed(*window); break;
    case KeyPress:
    case KeyRelease: OnKey(*window, event.xkey); break;
    case ButtonPress:
    case ButtonRelease: OnButton(*window, event.xbutton); break;
    case MotionNotify: OnMotion(*window, event.xmotion); break;
    case EnterNotify: xinput_.Entered(); break;
    case ClientMessage: OnClientMessage(*window, event.xclient); break;
    case PropertyNotify: OnProperty(*window, event.xproperty); break;
    default: break;
    }
}

void X11WindowSystem::RouteModal(XEvent& event, ::Window modalWindow,
                                 const std::function<void(XEvent&)>& modalHandler) {
    if (event.xany.window == modalWindow) {
        modalHandler(event);
        return;
    }
    // The owner gets no input while the box is up, nor a close request: the classic owner is disabled
    // under its box and cannot be closed.
    if (IsInput(event) || (event.type == ClientMessage && IsCloseRequest(event.xclient))) {
        return;
    }
    Dispatch(event);
}

void X11WindowSystem::OnExpose(WindowObject& window, const XExposeEvent& event) {
    // One paint for a whole series of exposed rectangles: the last one says no more follow.
    if (event.count == 0) {
        Send(window, WM_PAINT, 0, 0);
    }
}

void X11WindowSystem::OnConfigure(WindowObject& window, const XConfigureEvent& first) {
    // Configure events queue up while the program is busy (reading a file, drawing a slow frame), and
    // those of sizes an unmapped window was given have been told already: only the newest is the
    // window's size now. Answering the older ones would draw frames for sizes long gone.
    XConfigureEvent event = first;
    for (XEvent next; event.window == window.Native &&
                      XCheckTypedWindowEvent(display_, window.Native, ConfigureNotify, &next) != False;) {
        if (window.ResizeUnderWay == std::pair{event.width, event.height}) window.ResizeUnderWay.reset();
        event = next.xconfigure;
    }
    if (window.ResizeUnderWay == std::pair{event.width, event.height}) {
        window.ResizeUnderWay.reset();
    }
    if (event.window != window.Native || (event.width == window.ClientWidth && event.height == window.ClientHeight)) {
        return;  // a move only
    }
    window.ClientWidth = event.width;
    window.ClientHeight = event.height;
    SendSize(window);
}

void X11WindowSystem::OnMap(WindowObject& window) {
    window.Mapped = true;
    if (window.Frame.has_value()) {
        window.FitClientToFrame = false;
    }
}

void X11WindowSystem::OnUnmap(WindowObject& window) { window.Mapped = false; }

// Another client (a tool such as xdotool, or a window manager killing it) destroyed the window: our own
// destruction forgets the native window before the server reports it, so it never comes here. The
// window is gone for good; the program hears of it as a destruction, and nothing draws to it again.
void X11WindowSystem::OnDestroyed(WindowObject& window) {
    ReleaseContextOf(window);
    byNative_.erase(window.Native);
    if (window.OwnColormap != 0) {
        XFreeColormap(display_, window.OwnColormap);
        window.OwnColormap = 0;
    }
    window.Gone = true;
    window.Mapped = false;
    Send(window, WM_DESTROY, 0, 0);
}

void X11WindowSystem::OnKey(WindowObject& window, XKeyEvent& event) {
    bool press = event.type == KeyPress;
    unsigned keycode = event.keycode & 0xFF;
    // Detectable auto-repeat makes a held key a run of presses without releases in between.
    bool repeat = press && keysDown_.test(keycode);
    keysDown_.set(keycode, press);
    // Named after the unshifted symbol, in the layout in use and in the first one (the keypad's after
    // its digit where NumLock is on), else after the key's place.
    if (!modifiers_.Known) {
        FindNumLockAndAltGr();
    }
    const auto code = static_cast<KeyCode>(keycode);
    const int group = static_cast<int>(XkbGroupForCoreState(event.state));
    const KeySym level0 = XkbKeycodeToKeysym(display_, code, group, 0);
    const KeySym active = KeypadAwareKeysym(level0, XkbKeycodeToKeysym(display_, code, group, 1),
                                            (event.state & modifiers_.NumLock) != 0, (event.state & ShiftMask) != 0);
    WPARAM virtualKey = VirtualKeyFromKeysyms(active, XkbKeycodeToKeysym(display_, code, 0, 0));
    if (virtualKey == 0) {
        virtualKey = VirtualKeyFromPosition(keycode);
    }
    if (virtualKey == 0) {
        return;
    }
    const bool altGrKey = level0 == XK_ISO_Level3_Shift || level0 == XK_Mode_switch;
    const bool altGr = (event.state & modifiers_.AltGr) != 0 || (press && altGrKey);
    KeyMessage message = TranslateKey(virtualKey, keycode, event.state, press, repeat, altGr);
    Send(window, message.Msg, message.WParam, message.LParam);
}

void X11WindowSystem::FindNumLockAndAltGr() {
    // Which of the eight modifier bits NumLock and AltGr set depends on the keymap (usually Mod2 and
    // Mod5). A bit that also stands for Shift, Ctrl or Alt is not theirs alone and is not taken.
    // Read on the first key, not at start-up: it fetches the whole keyboard map from the server.
    constexpr unsigned common = ShiftMask | LockMask | ControlMask | Mod1Mask;
    modifiers_.Known = true;
    modifiers_.NumLock = XkbKeysymToModifiers(display_, XK_Num_Lock) & ~common;
    modifiers_.AltGr =
        (XkbKeysymToModifiers(display_, XK_ISO_Level3_Shift) | XkbKeysymToModifiers(display_, XK_Mode_switch)) &
        ~common;
}

void X11WindowSystem::OnButton(WindowObject& window, const XButtonEvent& event) {
    bool press = event.type == ButtonPress;
    bool doubleClick =
        press && window.Clicks.Press(event.button, static_cast<std::uint32_t>(event.time), event.x, event.y);
    std::optional<Message> message = TranslateButton(event.button, press, event.state, event.x, event.y, doubleClick);
    if (message) {
        Send(window, message->Msg, message->WParam, message->LParam);
    }
}

void X11WindowSystem::OnMotion(WindowObject& window, XMotionEvent& event) {
    MergeQueuedMotion(event);
    // During a drag the pointer is grabbed by the window, so positions beyond its left and top edges
    // arrive as negative coordinates; the message packs them as wrapped words.
    Message message = TranslateMotion(event.state, event.x, event.y);
    Send(window, message.Msg, message.WParam, message.LParam);
}

void X11WindowSystem::MergeQueuedMotion(XMotionEvent& event) {
    // A fast pointer delivers motions faster than a repaint per move can follow; only the latest position
    // of a run of motions (same window, same buttons and keys) matters, the rest would be a backlog. The
    // pointer crossing the window's edge puts a LeaveNotify or EnterNotify into the run, which the
    // window does nothing with; the run goes on across it while the buttons stay as they were. Input
    // held back during a wait is older than the queue's: then the queue is not looked into.
    while (heldInput_.empty() && XEventsQueued(display_, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(display_, &next);
        const bool motion =
            next.type == MotionNotify && next.xmotion.window == event.window && next.xmotion.state == event.state;
        const bool crossing = (next.type == EnterNotify || next.type == LeaveNotify) &&
                              next.xcrossing.window == event.window && next.xcrossing.state == event.state;
        if (!motion && !crossing) {
            return;
        }
        XNextEvent(display_, &next);
        if (motion) {
            event = next.xmotion;
        }
    }
}

void X11WindowSystem::OnXInput(XGenericEventCookie& cookie) {
    WindowObject* window = Find(XInputScrolling::EventWindow(cookie));
    XInputOutcome outcome = xinput_.Translate(display_, cookie);
    if (XInputScrolling::IsMotion(cookie)) MergeQueuedXInputMotion(window, outcome);
    Deliver(window, outcome);
}

void X11WindowSystem::Deliver(WindowObject* window, XInputOutcome& outcome) {
    if (window == nullptr || window->Gone) return;
    // Selected for XI 2, the window gets its motions and buttons only this way.
    if (outcome.Core && outcome.Core->type == MotionNotify) OnMotion(*window, outcome.Core->xmotion);
    if (outcome.Core && outcome.Core->type != MotionNotify) OnButton(*window, outcome.Core->xbutton);
    SendScroll(*window, outcome);
}

void X11WindowSystem::MergeQueuedXInputMotion(WindowObject*& window, XInputOutcome& outcome) {
    // As MergeQueuedMotion does for core motions: a run of motions of one window with the same buttons
    // and keys is its last position, and the scrolls of the run add up. The run goes on across the
    // window's crossings; a motion that cannot join it ends the run, which is delivered, and starts
    // the next. Held-back input is older than the queue's, as there.
    while (heldInput_.empty() && XEventsQueued(display_, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(display_, &next);
        if (next.type == EnterNotify || next.type == LeaveNotify) {
            if (window == nullptr || next.xcrossing.window != window->Native || next.xcrossing.state != outcome.State)
                return;
            XNextEvent(display_, &next);
            if (next.type == EnterNotify) xinput_.Entered();
            continue;
        }
        if (!xinput_.Owns(next) || !XInputScrolling::IsMotion(next.xcookie)) return;
        XNextEvent(display_, &next);
        XGetEventData(display_, &next.xcookie);
        WindowObject* nextWindow = Find(XInputScrolling::EventWindow(next.xcookie));
        XInputOutcome more = xinput_.Translate(display_, next.xcookie);
        XFreeEventData(display_, &next.xcookie);
        if (nextWindow == window && more.State == outcome.State) {
            more.Scrolled.Vertical += outcome.Scrolled.Vertical;
            more.Scrolled.Horizontal += outcome.Scrolled.Horizontal;
        } else {
            Deliver(window, outcome);
            window = nextWindow;
        }
        outcome = std::move(more);
    }
}

void X11WindowSystem::SendScroll(WindowObject& window, const XInputOutcome& outcome) {
    for (const Message& message : ScrollMessages(outcome, window.Scrolls))
        Send(window, message.Msg, message.WParam, message.LParam);
}

bool X11WindowSystem::IsCloseRequest(const XClientMessageEvent& event) const {
    return event.message_type == atoms_.WmProtocols && event.format == 32 &&
           static_cast<Atom>(event.data.l[0]) == atoms_.WmDeleteWindow;
}

void X11WindowSystem::OnClientMessage(WindowObject& window, const XClientMessageEvent& event) {
    if (event.message_type != atoms_.WmProtocols || event.format != 32) {
        return;
    }
    const auto protocol = static_cast<Atom>(event.data.l[0]);
    if (protocol == atoms_.WmDeleteWindow) {
        Send(window, WM_CLOSE, 0, 0);
    } else if (protocol == atoms_.NetWmPing) {
        AnswerPing(event);
    }
}

void X11WindowSystem::AnswerPing(const XClientMessageEvent& event) {
    // A window manager pings to tell a program that hangs from one that is busy: the answer is the
    // same message sent back to the root window, and it is sent from the loop, so it comes only when
    // the program gets round to its events.
    XEvent reply{};
    reply.xclient = event;
    reply.xclient.window = RootWindow(display_, screen_);
    XSendEvent(display_, reply.xclient.window, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    XFlush(display_);
}

void X11WindowSystem::OnProperty(WindowObject& window, const XPropertyEvent& event) {
    if (event.atom == atoms_.NetWmState) {
        OnStateChanged(window);
    } else if (event.atom == atoms_.NetFrameExtents) {
        OnFrameExtentsChanged(window);
    }
}

void X11WindowSystem::OnStateChanged(WindowObject& window) {
    const WindowState state = ReadWindowState(display_, atoms_, window.Native);
    // Both changes are taken before either is told: the program may destroy the window on hearing one.
    std::optional<WPARAM> fullscreenCommand, maximizeCommand;
    const bool leavingFullscreen = window.Fullscreen && !state.Fullscreen;
    if (state.Fullscreen != window.Fullscreen) {
        window.Fullscreen = state.Fullscreen;
        if (window.OwnFullscreenRequest == state.Fullscreen) {
            window.OwnFullscreenRequest.reset();  // our own SetFullscreen, which the caller knows about
        } else if (window.FullscreenAsked) {
            fullscreenCommand = state.Fullscreen ? SC_FULLSCREEN : SC_WINDOWED;
        }
    }
    // Openbox takes the maximised flags away while a window is fullscreen and puts them back a moment
    // after it has left it: the state from before stands meanwhile.
    const bool flagsComing = leavingFullscreen && !state.Maximized;
    if (!state.Fullscreen && !flagsComing && state.Maximized != window.Maximized) {
        window.Maximized = state.Maximized;
        if (window.OwnStateRequest == state.Maximized) {
            window.OwnStateRequest.reset();  // our own ShowWindow, which the caller knows about
        } else {
            // The user maximised or restored the window through the window manager.
            maximizeCommand = state.Maximized ? SC_MAXIMIZE : SC_RESTORE;
        }
    }
    HWND handle = &window;
    if (fullscreenCommand) Send(window, WM_SYSCOMMAND, *fullscreenCommand, 0);
    if (maximizeCommand && Alive(handle)) Send(window, WM_SYSCOMMAND, *maximizeCommand, 0);
}

void X11WindowSystem::OnFrameExtentsChanged(WindowObject& window) {
    window.Frame = ReadFrameExtents(display_, atoms_, window.Native);
    if (!window.Frame || !window.FitClientToFrame) {
        return;
    }
    if (window.Mapped) {
        window.FitClientToFrame = false;
    }
    ResizeClientToOuter(window, window.Requested.Width, window.Requested.Height);
}

}  // namespace winsys::x11
