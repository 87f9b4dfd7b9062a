// The windows as toplevels: libdecor's frames (or the compositor's decorations), configures and their
// sizes, showing, maximising and restoring, fullscreen and back.
#include "WaylandWindowSystem.h"

#include <libdecor.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <cmath>
#include <utility>

namespace winsys::wayland {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds ChangeWait{1000};

Window& WindowOf(void* data) { return *static_cast<Window*>(data); }

void Configure(libdecor_frame*, libdecor_configuration* configuration, void* data) {
    WindowOf(data).System->OnConfigure(WindowOf(data), configuration);
}
void Close(libdecor_frame*, void* data) { WindowOf(data).System->OnClose(WindowOf(data)); }
void Commit(libdecor_frame*, void* data) { WindowOf(data).System->OnCommitRequest(WindowOf(data)); }
void DismissPopup(libdecor_frame*, const char*, void*) {}

libdecor_frame_interface FrameInterface{Configure, Close, Commit, DismissPopup, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

// WM_CLASS's class on X11, the app_id here: what desktop entries match (StartupWMClass); by default the
// program's name, capitalised, as there.
std::string AppIdOf(const std::string& className) {
    if (!className.empty()) return className;
    std::string id = program_invocation_short_name;
    if (!id.empty()) id[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(id[0])));
    return id;
}

}  // namespace

BOOL WaylandWindowSystem::ShowWindow(HWND handle, int command) {
    Window* window = Find(handle);
    if (window == nullptr) return FALSE;
    const BOOL wasVisible = window->Visible ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        // A toplevel that is hidden is one whose role is gone; showing it again makes a new one.
        window->Visible = false;
        if (window->Frame != nullptr) {
            libdecor_frame_unref(window->Frame);
            window->Frame = nullptr;
            wl_surface_attach(window->Surface, nullptr, 0, 0);
            wl_surface_commit(window->Surface);
            window->Configured = false;
            window->Acked = false;
            // The next toplevel is not fullscreen until it is asked to be, at its show.
            window->FullscreenAtShow = window->FullscreenAtShow || window->Fullscreen;
            window->Fullscreen = false;
            wl_display_flush(display_);
        }
        break;
    case SW_SHOWMAXIMIZED:
        Show(*window);
        if (Find(handle) != nullptr) SetMaximized(*window, true);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        Show(*window);
        if (Find(handle) != nullptr) SetMaximized(*window, false);
        break;
    default: Show(*window); break;
    }
    return wasVisible;
}

void WaylandWindowSystem::Show(Window& window) {
    if (window.Visible) return;
    window.Visible = true;
    window.EverShown = true;
    if (Decor() == nullptr) return;
    window.Frame = libdecor_decorate(decor_, window.Surface, &FrameInterface, &window);
    libdecor_frame_set_title(window.Frame, window.Title.c_str());
    libdecor_frame_set_app_id(window.Frame, AppIdOf(window.ClassName).c_str());
    libdecor_frame_map(window.Frame);
    // The caller paints next: by then the first configure has been answered, so the frame it draws
    // is shown at the size the program heard of.
    HWND handle = reinterpret_cast<HWND>(&window);
    PumpUntil(
        window, [&window] { return window.Configured; }, ChangeWait);
    // Asked for before the show: the window appears as it always does (fitted into its frame) and goes
    // fullscreen from there, so that leaving it brings back the size asked for, as on X11.
    if (Find(handle) != nullptr && std::exchange(window.FullscreenAtShow, false)) ChangeFullscreen(window, true);
}

void WaylandWindowSystem::OnConfigure(Window& window, libdecor_configuration* configuration) {
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    const bool stateKnown = libdecor_configuration_get_window_state(configuration, &state);
    const bool maximized = stateKnown && (state & LIBDECOR_WINDOW_STATE_MAXIMIZED) != 0;
    const bool fullscreen = stateKnown && (state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0;
    // Either is the compositor's size; floating, the window is its own.
    const bool wasFixed = window.Maximized || window.Fullscreen;
    const bool fixed = maximized || fullscreen;
    int width = 0;
    int height = 0;
    const bool sized = libdecor_configuration_get_content_size(configuration, window.Frame, &width, &height);
    const bool first = !window.Configured;
    if (!sized || width <= 0 || height <= 0) {
        // The compositor leaves the size to us: the size asked for, or the one from before a maximise
        // or fullscreen (a restore says nothing of it).
        if (wasFixed && !fixed) {
            std::tie(width, height) = window.RestoreContent;
        } else {
            width = window.ContentWidth;
            height = window.ContentHeight;
        }
    }
    if (!wasFixed && fixed) window.RestoreContent = {window.ContentWidth, window.ContentHeight};
    const bool stateChanged = maximized != window.Maximized;
    const bool fullscreenChanged = fullscreen != window.Fullscreen;
    window.Maximized = maximized;
    window.Fullscreen = fullscreen;
    libdecor_state* content = libdecor_state_new(width, height);
    // The frame acknowledges the configure and then asks for commits (OnCommitRequest), which may go
    // out from here on.
    window.Acked = true;
    libdecor_frame_commit(window.Frame, content, configuration);
    libdecor_state_free(content);
    // libdecor's cairo frame counts its title bar in the content size only where the bar shows at the
    // time of asking: coming out of fullscreen, which hides it, the size asked for first has the bar's
    // height in it (and the window would be too tall for the compositor's state). Asked again once the
    // frame has taken the configure's state, it answers right.
    int shownWidth = 0, shownHeight = 0;
    if (sized && libdecor_configuration_get_content_size(configuration, window.Frame, &shownWidth, &shownHeight) &&
        shownWidth > 0 && shownHeight > 0 && (shownWidth != width || shownHeight != height)) {
        width = shownWidth;
        height = shownHeight;
        content = libdecor_state_new(width, height);
        libdecor_frame_commit(window.Frame, content, nullptr);
        libdecor_state_free(content);
    }
    if (first && !window.ClientSizeGiven && !fixed && !sized) {
        // Only now is the frame known, and with it where the content sits in it: the two together are
        // the size asked for, as under an X window manager.
        int left = 0;
        int top = 0;
        // The fallback of libdecor 0.1 without a plugin has no border to tell, and crashes when asked.
        if (framePlugin_) libdecor_frame_translate_coordinate(window.Frame, 0, 0, &left, &top);
        window.Extents = FrameExtents{left, left, top, left};
        const int fittedWidth = std::max(1, window.OuterWidth - 2 * left);
        const int fittedHeight = std::max(1, window.OuterHeight - top - left);
        if (fittedWidth != width || fittedHeight != height) {
            width = fittedWidth;
            height = fittedHeight;
            content = libdecor_state_new(width, height);
            libdecor_frame_commit(window.Frame, content, nullptr);
            libdecor_state_free(content);
        }
        window.RestoreContent = {width, height};
    }
    window.Configured = true;
    window.ContentWidth = width;
    window.ContentHeight = height;
    // The program may destroy the window on hearing of the user's change.
    HWND handle = reinterpret_cast<HWND>(&window);
    if (fullscreenChanged) {
        if (window.OwnFullscreenRequest == fullscreen) {
            window.OwnFullscreenRequest.reset();  // our own SetFullscreen, which the caller knows about
        } else if (window.FullscreenAsked) {
            // The user made the window fullscreen, or ended it, through the compositor.
            Send(window, WM_SYSCOMMAND, fullscreen ? SC_FULLSCREEN : SC_WINDOWED, 0);
            if (Find(handle) == nullptr) return;
        }
    }
    if (stateChanged) {
        if (window.OwnStateRequest == maximized) {
            window.OwnStateRequest.reset();  // our own ShowWindow, which the caller knows about
        } else {
            // The user maximised or restored the window with the frame or the compositor's keys.
            Send(window, WM_SYSCOMMAND, maximized ? SC_MAXIMIZE : SC_RESTORE, 0);
            if (Find(handle) == nullptr) return;
        }
    }
    const int oldWidth = window.ClientWidth;
    const int oldHeight = window.ClientHeight;
    // WM_SIZE goes out even where only the state changed, as the classic maximise tells it.
    ApplySize(window);
    if ((stateChanged || fullscreenChanged) && oldWidth == window.ClientWidth && oldHeight == window.ClientHeight)
        SendSize(window);
    // The frames drawn before the first configure were of the size the surface was made at, which a
    // size given before the show (SetClientSize) may have changed since.
    if (first) RenewSurfaceForNewSize(window);
    // There is no expose: the first configure maps the window with the frame painted now, and later
    // ones need a frame where the compositor redrew the decoration around it.
    if (first || stateChanged || fullscreenChanged) Send(window, WM_PAINT, 0, 0);
    ShowBackground(window);
    // What the frame changed for this configure (its pictures, the shadow's input region) applies with
    // the window's commit; libdecor leaves that to the client, which may have drawn nothing new (the
    // window only became active). Without it the shadow's old input region stayed over the content of
    // a window that draws only when asked, and took its clicks and the keyboard.
    wl_surface_commit(window.Surface);
}

void WaylandWindowSystem::OnClose(Window& window) {
    // The owner of a box cannot be closed under it, as a classic owner is disabled.
    if (modal_ != nullptr && &window != modal_) return;
    Send(window, WM_CLOSE, 0, 0);
}

void WaylandWindowSystem::OnCommitRequest(Window& window) {
    // The frame's parts are subsurfaces whose state (their pictures, the shadow's input region, which
    // leaves the content to the window) applies with the window's next commit: a program that draws
    // only when asked would otherwise leave the shadow over its content, taking its clicks. Before
    // the first configure is acknowledged no commit may go out.
    if (window.Acked) wl_surface_commit(window.Surface);
}

void WaylandWindowSystem::SetMaximized(Window& window, bool maximized) {
    if (window.Maximized == maximized || window.Frame == nullptr) return;
    const int oldWidth = window.ClientWidth;
    const int oldHeight = window.ClientHeight;
    window.OwnStateRequest = maximized;
    if (maximized) {
        libdecor_frame_set_maximized(window.Frame);
    } else {
        libdecor_frame_unset_maximized(window.Frame);
    }
    HWND handle = reinterpret_cast<HWND>(&window);
    const bool done = PumpUntil(
        window,
        [&] {
            return window.Maximized == maximized &&
                   (window.ClientWidth != oldWidth || window.ClientHeight != oldHeight);
        },
        ChangeWait);
    // A compositor that ignored the request must not make a later change by the user look like ours.
    if (!done && Find(handle) != nullptr) window.OwnStateRequest.reset();
}

BOOL WaylandWindowSystem::IsZoomed(HWND handle) {
    // As the last configure said: a compositor may ignore set_maximized (sway does), and then nothing
    // changed.
    const Window* window = Find(handle);
    return window != nullptr && window->Maximized ? TRUE : FALSE;
}

BOOL WaylandWindowSystem::SetFullscreen(HWND handle, bool on) {
    Window* window = Find(handle);
    if (window == nullptr) return FALSE;
    window->FullscreenAsked = true;
    if (!window->Visible) {
        window->FullscreenAtShow = on;
        return on ? TRUE : FALSE;
    }
    ChangeFullscreen(*window, on);
    window = Find(handle);
    return window != nullptr && window->Fullscreen ? TRUE : FALSE;
}

void WaylandWindowSystem::ChangeFullscreen(Window& window, bool on) {
    if (window.Fullscreen == on || window.Frame == nullptr) return;
    const int oldWidth = window.ClientWidth;
    const int oldHeight = window.ClientHeight;
    window.OwnFullscreenRequest = on;
    // On the output the compositor chooses: the one the window is on.
    if (on) {
        libdecor_frame_set_fullscreen(window.Frame, nullptr);
    } else {
        libdecor_frame_unset_fullscreen(window.Frame);
    }
    HWND handle = reinterpret_cast<HWND>(&window);
    // A window that already had the output's size keeps it.
    const Output* output = OutputOf(&window);
    const bool done = PumpUntil(
        window,
        [&] {
            const bool outputSized =
                output != nullptr && window.ClientWidth == output->Width && window.ClientHeight == output->Height;
            return window.Fullscreen == on &&
                   (window.ClientWidth != oldWidth || window.ClientHeight != oldHeight || (on && outputSized));
        },
        ChangeWait);
    if (!done && Find(handle) != nullptr) window.OwnFullscreenRequest.reset();
}

void WaylandWindowSystem::SetCapabilities(Window& window, bool full) {
    if (window.Frame == nullptr) return;
    // While a box is up its owner's frame does nothing: no close, no resize, no maximise.
    const auto actions = static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_CLOSE |
                                                            LIBDECOR_ACTION_FULLSCREEN | LIBDECOR_ACTION_MINIMIZE);
    if (full) {
        libdecor_frame_set_capabilities(window.Frame, actions);
    } else {
        libdecor_frame_unset_capabilities(window.Frame, actions);
    }
}

}  // namespace winsys::wayland
