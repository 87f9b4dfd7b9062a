// A window manager that announces itself as an EWMH one and then ignores every request: maps, moves,
// resizes and state changes all stay undone. Programs under it must not wait for them forever.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "ignoring-wm: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    // Redirecting the root's substructure is what makes this the window manager: every map and
    // configure request of a top-level window comes here instead of being carried out.
    XSelectInput(display, root, SubstructureRedirectMask);
    const Window check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom supportingCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(display, check, supportingCheck, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    Atom supported[] = {XInternAtom(display, "_NET_WM_STATE", False),
                        XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                        XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False),
                        XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                        XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False)};
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 5);
    XChangeProperty(display, root, supportingCheck, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    XSync(display, False);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);  // and do nothing with it
    }
}
