// A connection of the test's own to the X server, from which it looks at another program's windows
// the way a person (or a window manager) would see them.
#pragma once

#include "Geometry.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Xlib's Display, declared here so that users need not include Xlib, whose macros (None, Bool,
// Status, ...) break GoogleTest's headers.
struct _XDisplay;

namespace kadrix::testing {

// An X window id (an XID).
using WindowId = unsigned long;

struct WindowClass {
    std::string instance;   // res_name
    std::string className;  // res_class
    bool operator==(const WindowClass&) const = default;
};

// How far a window manager's frame reaches beyond the client window on each side.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

// What a wanted window has; every given part must match.
struct WindowQuery {
    std::optional<pid_t> pid;
    std::optional<std::string> title;
};

std::ostream& operator<<(std::ostream& out, const WindowClass& windowClass);
std::ostream& operator<<(std::ostream& out, const FrameExtents& extents);

// Queries about a window throw std::runtime_error when the window no longer exists.
class XProbe {
public:
    // Connects to $DISPLAY, or to the named display; throws std::runtime_error when that fails.
    XProbe();
    explicit XProbe(const std::string& displayName);
    ~XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    _XDisplay* Connection() const { return display_; }
    WindowId Root() const;
    Rect ScreenRect() const;
    // The name the running EWMH window manager gives itself ("" if none); nothing without one.
    std::optional<std::string> WindowManagerName() const;

    // The client windows of every program, mapped or not, bottom of the stack first. Under a
    // window manager they are found inside its frames.
    std::vector<WindowId> TopLevelWindows() const;
    std::vector<WindowId> TopLevelWindowsOf(pid_t pid) const;
    // The topmost viewable top-level window that matches.
    std::optional<WindowId> FindWindow(const WindowQuery& query) const;
    // Waits until FindWindow() finds one; throws, listing the windows there are, if none appears.
    WindowId WaitForWindow(const WindowQuery& query,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    bool Exists(WindowId window) const;
    // Mapped, and all its ancestors too.
    bool Viewable(WindowId window) const;
    // Whether the window has the keyboard focus.
    bool HasFocus(WindowId window) const;

    // _NET_WM_NAME, else WM_NAME, in UTF-8; "" if it has neither.
    std::string Title(WindowId window) const;
    // Each of the two alone: the EWMH UTF-8 title (nothing without one), and the ICCCM WM_NAME decoded
    // from STRING or COMPOUND_TEXT ("" without one).
    std::optional<std::string> NetWmName(WindowId window) const;
    std::string LegacyName(WindowId window) const;
    std::optional<WindowClass> Class(WindowId window) const;
    std::string ClientMachine(WindowId window) const;
    std::optional<pid_t> Pid(WindowId window) const;
    std::optional<WindowId> TransientFor(WindowId window) const;
    // Atom names, as _NET_WM_WINDOW_TYPE_NORMAL or _NET_WM_STATE_FULLSCREEN.
    std::vector<std::string> WindowTypes(WindowId window) const;
    std::vector<std::string> States(WindowId window) const;

    // The area inside the window's border, in root coordinates.
    Rect ClientGeometry(WindowId window) const;
    // The area the window takes on screen with its frame (or just its border, without a window
    // manager), in root coordinates.
    Rect OuterGeometry(WindowId window) const;
    // The window's ancestor right below the root: a window manager's frame, or the window itself.
    WindowId FrameOf(WindowId window) const;
    std::optional<FrameExtents> FrameExtentsOf(WindowId window) const;
    // A point in the window's coordinates, in root coordinates.
    Point ToRoot(WindowId window, Point point) const;

    // One line about the window for failure messages: id, title, pid, geometry, whether viewable.
    std::string Describe(WindowId window) const;

private:
    unsigned long InternAtom(const char* name) const;
    std::optional<WindowId> ClientWithin(WindowId window, int depth) const;
    bool Matches(WindowId window, const WindowQuery& query) const;
    std::vector<std::string> AtomListProperty(WindowId window, const char* property) const;

    _XDisplay* display_;
};

}  // namespace kadrix::testing
