#include "MessageBoxWindow.h"

#include "Properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>

namespace winsys::x11 {

namespace {

constexpr long BoxEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           Button1MotionMask | StructureNotifyMask | VisibilityChangeMask;

Rect ScreenRect(Display* display, int screen) {
    return Rect{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

// The owner's client area in root coordinates; a window manager's frame makes its own position
// relative to the frame, so only a translation to the root says where it is.
Rect RootRectOf(Display* display, ::Window window) {
    ::Window root = None;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
    ::Window child = None;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    return Rect{x, y, static_cast<int>(width), static_cast<int>(height)};
}

int CentredWithin(int start, int length, int size, int screenLength) {
    return std::clamp(start + (length - size) / 2, 0, std::max(0, screenLength - size));
}

Rect CentredOver(Display* display, int screen, ::Window owner, int width, int height) {
    Rect area = owner != None ? RootRectOf(display, owner) : ScreenRect(display, screen);
    Rect bounds = ScreenRect(display, screen);
    return Rect{CentredWithin(area.Left, area.Width, width, bounds.Width),
                CentredWithin(area.Top, area.Height, height, bounds.Height), width, height};
}

// The box belongs to the same program as its owner, so it takes the owner's class for the window
// manager to group them by.
std::string ClassOf(Display* display, ::Window owner) {
    XClassHint hint{};
    std::string name = program_invocation_short_name;
    if (owner != None && XGetClassHint(display, owner, &hint) != 0) {
        if (hint.res_class != nullptr) {
            name = hint.res_class;
        }
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return name;
}

// Equal minimum and maximum sizes are how ICCCM says "not resizable"; the position is the program's
// suggestion, which a window manager may better by centring on the owner itself.
void SetFixedSize(Display* display, ::Window window, const Rect& placed) {
    XSizeHints hints{};
    hints.flags = PPosition | PSize | PMinSize | PMaxSize;
    hints.x = placed.Left;
    hints.y = placed.Top;
    hints.width = hints.min_width = hints.max_width = placed.Width;
    hints.height = hints.min_height = hints.max_height = placed.Height;
    XSetWMNormalHints(display, window, &hints);
}

void SetAtomProperty(EventPump& pump, ::Window window, const char* property, const char* value) {
    Atom atom = pump.InternAtom(value);
    XChangeProperty(pump.NativeDisplay(), window, pump.InternAtom(property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&atom), 1);
}

void SetDialogRole(EventPump& pump, ::Window window, ::Window owner) {
    SetAtomProperty(pump, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    // Set before mapping, the state needs no request to the window manager: it reads it on map.
    SetAtomProperty(pump, window, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
    if (owner != None) {
        XSetTransientForHint(pump.NativeDisplay(), window, owner);
    }
}

// Without the input hint some window managers never give the box the keyboard.
void AcceptFocus(Display* display, ::Window window) {
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display, window, &hints);
}

}  // namespace

::Window CreateMessageBoxWindow(EventPump& pump, ::Window owner, int width, int height, const std::string& caption) {
    Display* display = pump.NativeDisplay();
    const int screen = pump.NativeScreen();
    const Rect placed = CentredOver(display, screen, owner, width, height);
    XSetWindowAttributes attributes{};
    attributes.event_mask = BoxEvents;
    ::Window window = XCreateWindow(display, RootWindow(display, screen), placed.Left, placed.Top,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
                                    InputOutput, CopyFromParent, CWEventMask, &attributes);
    SetTopLevelProperties(display, InternAtoms(display), window, caption, ClassOf(display, owner), placed, width,
                          height);
    SetFixedSize(display, window, placed);
    SetDialogRole(pump, window, owner);
    AcceptFocus(display, window);
    return window;
}

}  // namespace winsys::x11
