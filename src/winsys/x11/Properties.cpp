#include "Properties.h"

#include "ErrorHandling.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <climits>
#include <unistd.h>

namespace winsys::x11 {

namespace {

// Xlib hands out format-32 property items as longs, whatever the size of a long.
template <typename Item>
std::vector<Item> ReadItems(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, False, type, &actualType, &actualFormat,
                                    &count, &remaining, &data);
    std::vector<Item> items;
    if (status == Success && actualType == type && actualFormat == 32 && data != nullptr) {
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = "";
    gethostname(name, sizeof name - 1);
    return name;
}

void SetClientMachineAndPid(Display* display, const Atoms& atoms, Window window) {
    std::string host = HostName();
    char* hostList[] = {host.data()};
    XTextProperty machine{};
    if (XStringListToTextProperty(hostList, 1, &machine) != 0) {
        XSetWMClientMachine(display, window, &machine);
        XFree(machine.value);
    }
    // The pid only means something together with the machine it runs on.
    long pid = getpid();
    XChangeProperty(display, window, atoms.NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
}

// WM_CLASS as ICCCM asks: the instance name is the program's (RESOURCE_NAME overrides it, as Xt
// programs let it), the class the application's, which desktop entries match (StartupWMClass).
void SetClass(Display* display, Window window, const std::string& className) {
    const char* resourceName = std::getenv("RESOURCE_NAME");
    std::string instance =
        resourceName != nullptr && *resourceName != '\0' ? resourceName : program_invocation_short_name;
    std::string klass = className;
    if (klass.empty()) {
        klass = program_invocation_short_name;
        if (!klass.empty()) klass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(klass[0])));
    }
    XClassHint hint{instance.data(), klass.data()};
    XSetClassHint(display, window, &hint);
}

void SendToWindowManager(Display* display, Window window, Atom messageType, std::initializer_list<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = messageType;
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    // EWMH requests go to the root window, where only the window manager listens for them.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

}  // namespace

void SetTitle(Display* display, const Atoms& atoms, Window window, const std::string& title) {
    XChangeProperty(display, window, atoms.NetWmName, atoms.Utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // The legacy WM_NAME cannot hold UTF-8 as such; Xutf8 encodes it as STRING or COMPOUND_TEXT, whichever
    // carries the letters, whatever the locale. ASCII is STRING as it is, which spares loading Xlib's
    // locale tables at start-up for the usual titles.
    const bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) {
        XTextProperty plain{reinterpret_cast<unsigned char*>(const_cast<char*>(title.c_str())), XA_STRING, 8,
                            title.size()};
        XSetWMName(display, window, &plain);
        XSetWMIconName(display, window, &plain);
        return;
    }
    XTextProperty legacy{};
    char* list[] = {const_cast<char*>(title.c_str())};
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &legacy) >= Success) {
        XSetWMName(display, window, &legacy);
        XSetWMIconName(display, window, &legacy);
        XFree(legacy.value);
    }
}

void SetPlacementHints(Display* display, Window window, const Rect& outer, int clientWidth, int clientHeight) {
    XSizeHints hints{};
    // User-specified position, so the window manager places the window where asked instead of where it
    // likes; NorthWest gravity makes that position the frame's top-left corner, not the client's.
    hints.flags = USPosition | USSize | PWinGravity;
    hints.x = outer.Left;
    hints.y = outer.Top;
    hints.width = clientWidth;
    hints.height = clientHeight;
    hints.win_gravity = NorthWestGravity;
    XSetWMNormalHints(display, window, &hints);
}

void SetTopLevelProperties(Display* display, const Atoms& atoms, Window window, const std::string& title,
                           const std::string& className, const Rect& outer, int clientWidth, int clientHeight) {
    SetTitle(display, atoms, window, title);
    SetClass(display, window, className);
    SetClientMachineAndPid(display, atoms, window);
    Atom protocols[] = {atoms.WmDeleteWindow, atoms.NetWmPing};
    XSetWMProtocols(display, window, protocols, 2);
    SetPlacementHints(display, window, outer, clientWidth, clientHeight);
}

bool WindowManager::Supports(std::initializer_list<Atom> wanted) {
    if (!probed_) Probe();
    if (check_ == None) return false;
    return std::all_of(wanted.begin(), wanted.end(), [&](Atom atom) {
        return std::find(supported_.begin(), supported_.end(), atom) != supported_.end();
    });
}

void WindowManager::Changed(const XEvent& event) {
    const bool announcement =
        event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(display_) &&
        (event.xproperty.atom == atoms_.NetSupportingWmCheck || event.xproperty.atom == atoms_.NetSupported);
    const bool checkWindowGone = event.type == DestroyNotify && check_ != None && event.xdestroywindow.window == check_;
    if (announcement || checkWindowGone) probed_ = false;
}

void WindowManager::Probe() {
    probed_ = true;
    check_ = None;
    supported_.clear();
    Window root = DefaultRootWindow(display_);
    std::vector<long> check = ReadItems<long>(display_, root, atoms_.NetSupportingWmCheck, XA_WINDOW);
    if (check.empty()) return;
    // A window manager that died leaves its announcement on the root window; only a live one keeps the
    // check window it names, which names itself again. Its destruction tells when it goes.
    const auto candidate = static_cast<Window>(check[0]);
    std::vector<long> self;
    {
        xlib::ErrorTrap trap(display_);
        self = ReadItems<long>(display_, candidate, atoms_.NetSupportingWmCheck, XA_WINDOW);
        XSelectInput(display_, candidate, StructureNotifyMask);
        if (trap.Failed()) return;
    }
    if (self.empty() || static_cast<Window>(self[0]) != candidate) return;
    check_ = candidate;
    supported_ = ReadItems<Atom>(display_, root, atoms_.NetSupported, XA_ATOM);
}

std::optional<FrameExtents> ReadFrameExtents(Display* display, const Atoms& atoms, Window window) {
    std::vector<long> values = ReadItems<long>(display, window, atoms.NetFrameExtents, XA_CARDINAL);
    if (values.size() < 4) {
        return std::nullopt;
    }
    return FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                        static_cast<int>(values[3])};
}

WindowState ReadWindowState(Display* display, const Atoms& atoms, Window window) {
    std::vector<Atom> state = ReadItems<Atom>(display, window, atoms.NetWmState, XA_ATOM);
    auto has = [&](Atom atom) { return std::find(state.begin(), state.end(), atom) != state.end(); };
    return WindowState{has(atoms.NetWmStateMaximizedVert) && has(atoms.NetWmStateMaximizedHorz),
                       has(atoms.NetWmStateFullscreen)};
}

Rect WorkArea(Display* display, const Atoms& atoms, int screen, const Rect& screenRect) {
    std::vector<long> area = ReadItems<long>(display, RootWindow(display, screen), atoms.NetWorkarea, XA_CARDINAL);
    if (area.size() >= 4 && area[2] > 0 && area[3] > 0) {
        return Rect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                    static_cast<int>(area[3])};
    }
    return screenRect;
}

void RequestFrameExtents(Display* display, const Atoms& atoms, Window window) {
    SendToWindowManager(display, window, atoms.NetRequestFrameExtents, {});
}

namespace {

void RequestState(Display* display, const Atoms& atoms, Window window, bool on, Atom first, Atom second) {
    constexpr long remove = 0;
    constexpr long add = 1;
    constexpr long fromApplication = 1;
    SendToWindowManager(display, window, atoms.NetWmState,
                        {on ? add : remove, static_cast<long>(first), static_cast<long>(second), fromApplication});
}

}  // namespace

void RequestMaximized(Display* display, const Atoms& atoms, Window window, bool maximized) {
    RequestState(display, atoms, window, maximized, atoms.NetWmStateMaximizedVert, atoms.NetWmStateMaximizedHorz);
}

void RequestFullscreen(Display* display, const Atoms& atoms, Window window, bool fullscreen) {
    RequestState(display, atoms, window, fullscreen, atoms.NetWmStateFullscreen, None);
}

}  // namespace winsys::x11
