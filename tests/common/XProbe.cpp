// The probe's connection, and finding the windows of other programs.
#include "XProbe.h"

#include "WaitUntil.h"
#include "XRequests.h"

#include <cstdlib>
#include <sstream>

namespace kadrix::testing {
namespace {

// Window managers nest the client a level or two inside their frame; deeper means it is not one.
constexpr int kFrameDepth = 3;

// Takes the null that getenv() gives for an unset variable. Throwing here, in the constructors'
// initialiser, means display_ is never null in a finished probe.
Display* Open(const char* name) {
    if (name == nullptr || *name == '\0') {
        throw std::runtime_error(
            "DISPLAY is not set: run the test through tests/common/run-with-xvfb.sh, which starts an Xvfb "
            "server for it");
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        throw std::runtime_error(std::string("cannot open the X display \"") + name +
                                 "\": is the X server running, and may this user connect to it?");
    }
    return display;
}

// Each part brings its own leading space, so the text fits straight after "window": " of pid 42
// titled \"Main\"", or nothing for an empty query.
std::string DescribeQuery(const WindowQuery& query) {
    std::ostringstream text;
    if (query.pid) {
        text << " of pid " << *query.pid;
    }
    if (query.title) {
        text << " titled \"" << *query.title << "\"";
    }
    return text.str();
}

}  // namespace

XProbe::XProbe() : display_(Open(std::getenv("DISPLAY"))) {}

XProbe::XProbe(const std::string& displayName) : display_(Open(displayName.c_str())) {}

XProbe::~XProbe() { XCloseDisplay(display_); }

WindowId XProbe::Root() const { return DefaultRootWindow(display_); }

Rect XProbe::ScreenRect() const {
    // These sizes come from what Xlib stored when it connected, so no request is sent.
    int screen = DefaultScreen(display_);
    return Rect{0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

// False makes the server create an atom that does not exist yet, so a name nobody has used still
// gives a valid atom to ask for.
unsigned long XProbe::InternAtom(const char* name) const { return XInternAtom(display_, name, False); }

std::optional<std::string> XProbe::WindowManagerName() const {
    auto check = ReadNumbers(display_, Root(), InternAtom("_NET_SUPPORTING_WM_CHECK"));
    if (check.empty()) {
        return std::nullopt;
    }
    // A window manager that died leaves the property behind; its check window is then gone, or
    // does not point at itself.
    XErrorTrap trap(display_);
    // Both reads run under one trap and are judged together afterwards. If the root names
    // 0x400001, window 0x400001 must carry the same id in its own property.
    auto self = ReadNumbers(display_, check[0], InternAtom("_NET_SUPPORTING_WM_CHECK"));
    auto name = ReadProperty(display_, check[0], InternAtom("_NET_WM_NAME"));
    if (trap.Check() != Success || self.empty() || self[0] != check[0]) {
        return std::nullopt;
    }
    return name ? std::string(name->bytes.begin(), name->bytes.end()) : std::string();
}

std::vector<WindowId> XProbe::TopLevelWindows() const {
    std::vector<WindowId> windows;
    for (Window child : ChildrenOf(display_, Root())) {
        // A trap for each child, so that a window vanishing during the search drops out alone and
        // the rest of the list survives.
        XErrorTrap trap(display_);
        std::optional<WindowId> client = ClientWithin(child, kFrameDepth);
        // Without a window manager nobody sets WM_STATE, and the root's child is the client itself.
        if (trap.Check() == Success) {
            windows.push_back(client.value_or(child));
        }
    }
    return windows;
}

// ICCCM: the window manager marks each client window it manages with WM_STATE.
std::optional<WindowId> XProbe::ClientWithin(WindowId window, int depth) const {
    // The window itself is tested before its children, so the outermost marked window wins. Errors
    // are not checked here; the trap in TopLevelWindows() catches them.
    if (ReadProperty(display_, window, InternAtom("WM_STATE"))) {
        return window;
    }
    // Tested after the property, so a depth of 3 covers the starting window and three levels below
    // it.
    if (depth == 0) {
        return std::nullopt;
    }
    for (Window child : ChildrenOf(display_, window)) {
        if (std::optional<WindowId> client = ClientWithin(child, depth - 1)) {
            return client;
        }
    }
    return std::nullopt;
}

std::vector<WindowId> XProbe::TopLevelWindowsOf(pid_t pid) const {
    std::vector<WindowId> windows;
    for (WindowId window : TopLevelWindows()) {
        try {
            // A window without _NET_WM_PID gives an empty optional, which equals no pid, so it is
            // left out.
            if (Pid(window) == pid) {
                windows.push_back(window);
            }
        } catch (const std::runtime_error&) {
            // It went away after it was listed.
        }
    }
    return windows;
}

std::optional<WindowId> XProbe::FindWindow(const WindowQuery& query) const {
    std::vector<WindowId> windows = TopLevelWindows();
    // The list runs from the bottom of the stack up; walking it backwards makes the first match
    // the topmost.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        try {
            if (Viewable(*window) && Matches(*window, query)) {
                return *window;
            }
        } catch (const std::runtime_error&) {
            // It went away after it was listed.
        }
    }
    return std::nullopt;
}

bool XProbe::Matches(WindowId window, const WindowQuery& query) const {
    // The test for an absent pid has to come first: comparing two empty optionals would otherwise
    // select just the windows that have no pid. A query with neither part matches any window.
    return (!query.pid || Pid(window) == query.pid) && (!query.title || Title(window) == *query.title);
}

WindowId XProbe::WaitForWindow(const WindowQuery& query, std::chrono::milliseconds timeout) const {
    std::optional<WindowId> found;
    // The result of WaitUntil() can be ignored because the condition leaves its last finding in
    // found. The search runs at least once, even with a timeout of zero.
    WaitUntil([&] { return (found = FindWindow(query)).has_value(); }, timeout, std::chrono::milliseconds(20));
    if (found) {
        return *found;
    }
    std::ostringstream message;
    message << "no viewable top-level window" << DescribeQuery(query) << " appeared within " << timeout.count()
            << " ms; the top-level windows are:";
    // Listed afresh after the deadline. Describe() copes with windows that vanish meanwhile, so
    // the message still gets built.
    for (WindowId window : TopLevelWindows()) {
        message << "\n  " << Describe(window);
    }
    throw std::runtime_error(message.str());
}

bool XProbe::Exists(WindowId window) const {
    XErrorTrap trap(display_);
    XWindowAttributes attributes;
    // The attributes are not used; the request serves to provoke a BadWindow, which the trap
    // records.
    XGetWindowAttributes(display_, window, &attributes);
    return trap.Check() == Success;
}

bool XProbe::HasFocus(WindowId window) const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // Compares exact ids: focus on a child of the window counts as false. The request names no
    // window, so a vanished one gives false instead of an exception.
    return focus == window;
}

bool XProbe::Viewable(WindowId window) const {
    return Checked(display_, window, "read the map state", [&] {
        // Zeroed so that the comparison reads defined memory even when the request fails;
        // Checked() then throws and the value is dropped.
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return attributes.map_state == IsViewable;
    });
}

std::string XProbe::Describe(WindowId window) const {
    std::ostringstream text;
    text << HexId(window);
    try {
        // Any of these queries can throw if the window goes away. What was written by then stays,
        // at least the id, and " (gone)" follows.
        std::optional<pid_t> pid = Pid(window);
        text << " \"" << Title(window) << "\" pid " << (pid ? std::to_string(*pid) : "unknown") << " "
             << ClientGeometry(window) << (Viewable(window) ? " viewable" : " not viewable");
    } catch (const std::runtime_error&) {
        text << " (gone)";
    }
    return text.str();
}

std::ostream& operator<<(std::ostream& out, const WindowClass& windowClass) {
    return out << "\"" << windowClass.instance << "\", \"" << windowClass.className << "\"";
}

std::ostream& operator<<(std::ostream& out, const FrameExtents& extents) {
    return out << "left " << extents.left << ", right " << extents.right << ", top " << extents.top << ", bottom "
               << extents.bottom;
}

}  // namespace kadrix::testing
