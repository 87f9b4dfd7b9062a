// Showing, maximising and restoring windows, fullscreen and back, and fitting a window into the frame a
// window manager adds.
#include "X11WindowSystem.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <utility>

namespace winsys::x11 {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds FrameExtentsWait{500};
constexpr milliseconds ChangeWait{1000};

}  // namespace

BOOL X11WindowSystem::ShowWindow(HWND window, int command) {
    if (!Alive(window)) {
        return FALSE;
    }
    BOOL wasVisible = window->Visible ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        window->Visible = false;
        XWithdrawWindow(display_, window->Native, screen_);
        XFlush(display_);
        break;
    case SW_SHOWMAXIMIZED:
        Show(*window);
        SetMaximized(*window, true);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        Show(*window);
        SetMaximized(*window, false);
        break;
    default: Show(*window); break;
    }
    return wasVisible;
}

void X11WindowSystem::Show(WindowObject& window) {
    if (window.Visible) {
        return;
    }
    if (!window.EverShown) {
        window.EverShown = true;
        if (!window.ClientSizeGiven) {
            FitClientIntoFrame(window);
        }
    }
    window.Visible = true;
    bool frameComing = window.FitClientToFrame && windowManager_.Supports({atoms_.NetFrameExtents});
    CatchUpSkippedSwaps(window);
    XMapWindow(display_, window.Native);
    // The caller paints next; waiting for the map means the first Expose is on its way by then. A frame
    // that became known only on mapping still resizes the client, which the caller must have seen too.
    HWND handle = &window;
    PumpUntil(
        handle,
        [&window, frameComing] {
            return window.Mapped && !window.ResizeUnderWay && !(frameComing && window.FitClientToFrame);
        },
        ChangeWait);
    // Asked for before the show: the window appears as it always does (fitted into its frame), and goes
    // fullscreen from there, so that leaving it brings back the size asked for.
    if (Alive(handle) && std::exchange(window.FullscreenAtShow, false)) ChangeFullscreen(window, true);
}

void X11WindowSystem::FitClientIntoFrame(WindowObject& window) {
    window.FitClientToFrame = true;
    if (!windowManager_.Supports({atoms_.NetRequestFrameExtents})) {
        // Any frame becomes known only once the window manager has taken the window on.
        return;
    }
    // The frame is known before mapping, so the window appears at its final size without a visible jump.
    RequestFrameExtents(display_, atoms_, window.Native);
    PumpUntil(
        &window, [&window] { return window.Frame.has_value(); }, FrameExtentsWait);
}

void X11WindowSystem::ResizeClientToOuter(WindowObject& window, int outerWidth, int outerHeight) {
    FrameExtents frame = window.Frame.value_or(FrameExtents{});
    int width = std::max(1, outerWidth - frame.Left - frame.Right);
    int height = std::max(1, outerHeight - frame.Top - frame.Bottom);
    if (width == window.ClientWidth && height == window.ClientHeight) {
        return;
    }
    // The hints go first: a window manager about to map the window takes its size from them.
    SetPlacementHints(display_, window.Native, window.Requested, width, height);
    XResizeWindow(display_, window.Native, static_cast<unsigned>(width), static_cast<unsigned>(height));
    window.ResizeUnderWay = std::pair{width, height};
    XFlush(display_);
}

void X11WindowSystem::MoveWindow(HWND window, int left, int top, int width, int height) {
    if (!Alive(window)) {
        return;
    }
    window->Requested = Rect{left, top, std::max(1, width), std::max(1, height)};
    window->ClientSizeGiven = false;
    // Before the first show the client takes the whole rectangle, and the fit into the frame at the show
    // makes the outer rectangle this one.
    FrameExtents frame = window->EverShown ? window->Frame.value_or(FrameExtents{}) : FrameExtents{};
    PlaceClient(*window, window->Requested.Width - frame.Left - frame.Right,
                window->Requested.Height - frame.Top - frame.Bottom);
}

void X11WindowSystem::SetClientSize(HWND window, int width, int height) {
    if (!Alive(window)) {
        return;
    }
    if (!window->EverShown) {
        window->ClientSizeGiven = true;
    }
    FrameExtents frame = window->Frame.value_or(FrameExtents{});
    window->Requested.Width = std::max(1, width) + frame.Left + frame.Right;
    window->Requested.Height = std::max(1, height) + frame.Top + frame.Bottom;
    PlaceClient(*window, width, height);
}

void X11WindowSystem::PlaceClient(WindowObject& window, int clientWidth, int clientHeight) {
    const int width = std::max(1, clientWidth);
    const int height = std::max(1, clientHeight);
    // The hints go first: with NorthWest gravity a window manager puts the frame's corner at the position.
    SetPlacementHints(display_, window.Native, window.Requested, width, height);
    XMoveResizeWindow(display_, window.Native, window.Requested.Left, window.Requested.Top,
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
    if (!window.Mapped) {
        // An unmapped window takes its size at once; the program hears of it now, as on creation.
        if (width != window.ClientWidth || height != window.ClientHeight) {
            window.ClientWidth = width;
            window.ClientHeight = height;
            SendSize(window);
        }
        return;
    }
    PumpUntil(
        &window, [&window, width, height] { return window.ClientWidth == width && window.ClientHeight == height; },
        ChangeWait);
}

void X11WindowSystem::SetMaximized(WindowObject& window, bool maximized) {
    if (window.Maximized == maximized) {
        return;
    }
    if (HasEwmhMaximize()) {
        MaximizeThroughWindowManager(window, maximized);
    } else {
        MaximizeByHand(window, maximized);
    }
}

bool X11WindowSystem::HasEwmhMaximize() {
    return windowManager_.Supports({atoms_.NetWmState, atoms_.NetWmStateMaximizedVert, atoms_.NetWmStateMaximizedHorz});
}

void X11WindowSystem::MaximizeThroughWindowManager(WindowObject& window, bool maximized) {
    int oldWidth = window.ClientWidth;
    int oldHeight = window.ClientHeight;
    window.OwnStateRequest = maximized;
    RequestMaximized(display_, atoms_, window.Native, maximized);
    HWND handle = &window;
    bool done = PumpUntil(
        handle,
        [&] {
            return window.Maximized == maximized &&
                   (window.ClientWidth != oldWidth || window.ClientHeight != oldHeight);
        },
        ChangeWait);
    // A window manager that ignored the request must not make a later change by the user look like ours.
    if (!done && Alive(handle)) {
        window.OwnStateRequest.reset();
    }
}

void X11WindowSystem::MaximizeByHand(WindowObject& window, bool maximized) {
    // Without a window manager nobody else keeps the former geometry or knows the work area.
    Rect target = window.RestoreGeometry;
    const Rect current = window.Fullscreen ? window.WindowedGeometry : OuterRect(window);
    if (maximized) {
        window.RestoreGeometry = current;
        target = WorkArea(display_, atoms_, screen_, Rect{0, 0, screenWidth_, screenHeight_});
    }
    window.Maximized = maximized;
    if (window.Fullscreen) {
        // The screen stays the window's; the change shows when fullscreen ends.
        window.WindowedGeometry = target;
        return;
    }
    PlaceByHand(window, target);
}

bool X11WindowSystem::PlaceByHand(WindowObject& window, const Rect& target) {
    XMoveResizeWindow(display_, window.Native, target.Left, target.Top, static_cast<unsigned>(target.Width),
                      static_cast<unsigned>(target.Height));
    return PumpUntil(
        &window,
        [&window, target] { return window.ClientWidth == target.Width && window.ClientHeight == target.Height; },
        ChangeWait);
}

BOOL X11WindowSystem::IsZoomed(HWND window) {
    // Under a window manager, as its _NET_WM_STATE says (a request it refused changed nothing); without
    // one, as the window was last placed by hand.
    return Alive(window) && window->Maximized ? TRUE : FALSE;
}

BOOL X11WindowSystem::SetFullscreen(HWND window, bool on) {
    if (!Alive(window)) {
        return FALSE;
    }
    window->FullscreenAsked = true;
    if (!window->Visible) {
        window->FullscreenAtShow = on;
        return on ? TRUE : FALSE;
    }
    ChangeFullscreen(*window, on);
    return Alive(window) && window->Fullscreen ? TRUE : FALSE;
}

void X11WindowSystem::ChangeFullscreen(WindowObject& window, bool on) {
    if (window.Fullscreen == on) {
        return;
    }
    if (windowManager_.Supports({atoms_.NetWmState, atoms_.NetWmStateFullscreen})) {
        FullscreenThroughWindowManager(window, on);
    } else {
        FullscreenByHand(window, on);
    }
}

void X11WindowSystem::FullscreenThroughWindowManager(WindowObject& window, bool on) {
    const int oldWidth = window.ClientWidth;
    const int oldHeight = window.ClientHeight;
    window.OwnFullscreenRequest = on;
    RequestFullscreen(display_, atoms_, window.Native, on);
    HWND handle = &window;
    // A window that already had the screen's size keeps it.
    const bool done = PumpUntil(
        handle,
        [&] {
            const bool screenSized = window.ClientWidth == screenWidth_ && window.ClientHeight == screenHeight_;
            return window.Fullscreen == on &&
                   (window.ClientWidth != oldWidth || window.ClientHeight != oldHeight || (on && screenSized));
        },
        ChangeWait);
    if (!done && Alive(handle)) {
        window.OwnFullscreenRequest.reset();
    }
}

void X11WindowSystem::FullscreenByHand(WindowObject& window, bool on) {
    // Without a window manager there is no frame to take away: the whole screen is fullscreen, above
    // the other windows.
    Rect target = window.WindowedGeometry;
    if (on) {
        window.WindowedGeometry = OuterRect(window);
        target = Rect{0, 0, screenWidth_, screenHeight_};
        XRaiseWindow(display_, window.Native);
    }
    // Fullscreen once the screen's size has come (a window manager that takes no requests never sends it).
    if (!on) window.Fullscreen = false;
    if (PlaceByHand(window, target) && on) window.Fullscreen = true;
}

}  // namespace winsys::x11
