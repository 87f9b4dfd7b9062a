// Reading and writing the window properties the X11 window system relies on: what every top-level window
// tells the window manager about itself, and what an EWMH window manager tells back.
#pragma once

#include "Atoms.h"

#include <X11/Xlib.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace winsys::x11 {

struct Rect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The decoration a window manager puts around a client, in pixels per side.
struct FrameExtents {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
};

// Title (both the EWMH and the legacy property), class, client machine, pid, WM_DELETE_WINDOW and the
// placement hints that put the frame's top-left corner at outer's.
void SetTopLevelProperties(Display* display, const Atoms& atoms, Window window, const std::string& title,
                           const std::string& className, const Rect& outer, int clientWidth, int clientHeight);
void SetTitle(Display* display, const Atoms& atoms, Window window, const std::string& title);
void SetPlacementHints(Display* display, Window window, const Rect& outer, int clientWidth, int clientHeight);

// What the EWMH window manager of the screen announces, read once and again only when it changes: the
// owner calls Changed() for every PropertyNotify on the root window and every DestroyNotify, and
// selects PropertyChangeMask on the root window so that they come.
class WindowManager {
public:
    WindowManager(Display* display, const Atoms& atoms) : display_(display), atoms_(atoms) {}

    // Whether an EWMH window manager runs on the screen and announces support for every one of these.
    bool Supports(std::initializer_list<Atom> wanted);
    // Forgets what was read where the event says that the window manager came, went or changed.
    void Changed(const XEvent& event);

private:
    void Probe();

    Display* display_;
    const Atoms& atoms_;
    bool probed_ = false;
    Window check_ = None;  // the live window manager's check window, None without one
    std::vector<Atom> supported_;
};
std::optional<FrameExtents> ReadFrameExtents(Display* display, const Atoms& atoms, Window window);
// What the window manager says of a window in _NET_WM_STATE.
struct WindowState {
    bool Maximized = false;  // both ways
    bool Fullscreen = false;
};
WindowState ReadWindowState(Display* display, const Atoms& atoms, Window window);
// The part of the screen not taken by panels; the whole screen (screenRect) when nobody says.
Rect WorkArea(Display* display, const Atoms& atoms, int screen, const Rect& screenRect);

void RequestFrameExtents(Display* display, const Atoms& atoms, Window window);
void RequestMaximized(Display* display, const Atoms& atoms, Window window, bool maximized);
void RequestFullscreen(Display* display, const Atoms& atoms, Window window, bool fullscreen);

}  // namespace winsys::x11
