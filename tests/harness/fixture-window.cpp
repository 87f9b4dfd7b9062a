// A plain Xlib program for the test support's own tests: a red 300x200 window that reports the
// input it gets on stdout, one line each, and exits with 0 when asked to close.
//   fixture-window [--title TEXT] [--no-net-wm-name] [--dialog]
// --no-net-wm-name leaves the title to WM_NAME alone; --dialog adds a modal dialog transient for
// the main window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Options {
    std::string title = "Próba";
    bool netWmName = true;
    bool dialog = false;
};

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
            options.title = argv[++i];
        } else if (std::strcmp(argv[i], "--no-net-wm-name") == 0) {
            options.netWmName = false;
        } else if (std::strcmp(argv[i], "--dialog") == 0) {
            options.dialog = true;
        }
    }
    return options;
}

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

void SetAtomProperty(Display* display, Window window, const char* property, const char* value) {
    Atom atom = Intern(display, value);
    XChangeProperty(display, window, Intern(display, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&atom), 1);
}

Window CreateWindow(Display* display, int width, int height, const std::string& title, bool netWmName) {
    XColor red{}, exact{};
    XAllocNamedColor(display, DefaultColormap(display, DefaultScreen(display)), "red", &red, &exact);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, red.pixel);
    XSelectInput(display, window, KeyPressMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask);

    XClassHint classHint{const_cast<char*>("fixture-window"), const_cast<char*>("FixtureWindow")};
    // Sets WM_NAME (as STRING or COMPOUND_TEXT), WM_CLASS and WM_CLIENT_MACHINE.
    Xutf8SetWMProperties(display, window, title.c_str(), nullptr, nullptr, 0, nullptr, nullptr, &classHint);
    if (netWmName) {
        XChangeProperty(display, window, Intern(display, "_NET_WM_NAME"), Intern(display, "UTF8_STRING"), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
    }
    long pid = getpid();
    XChangeProperty(display, window, Intern(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    Atom deleteWindow = Intern(display, "WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &deleteWindow, 1);
    return window;
}

void AddDialog(Display* display, Window owner, const std::string& title) {
    Window dialog = CreateWindow(display, 120, 80, title + " dialog", true);
    XSetTransientForHint(display, dialog, owner);
    SetAtomProperty(display, dialog, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    // A client may set the initial state itself before mapping the window.
    SetAtomProperty(display, dialog, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
    XMapWindow(display, dialog);
}

void Report(const char* format, auto... values) {
    std::printf(format, values...);
    std::putchar('\n');
    // stdout is a pipe to the test, which would otherwise see nothing until the buffer fills.
    std::fflush(stdout);
}

void OnKeyPress(XKeyEvent& event) {
    KeySym symbol = NoSymbol;
    char text[16];
    XLookupString(&event, text, sizeof text, &symbol, nullptr);
    const char* name = XKeysymToString(symbol);
    Report("key-press %s state=0x%x", name != nullptr ? name : "NoSymbol", event.state);
}

void OnButton(const XButtonEvent& event) {
    Report("%s %u %d %d", event.type == ButtonPress ? "button-press" : "button-release", event.button, event.x,
           event.y);
}

void OnMotion(const XMotionEvent& event) { Report("drag %d %d", event.x, event.y); }

// True when the window manager (or the test, acting as one) asks the window to close.
bool OnClientMessage(Display* display, const XClientMessageEvent& event) {
    return event.message_type == Intern(display, "WM_PROTOCOLS") &&
           static_cast<Atom>(event.data.l[0]) == Intern(display, "WM_DELETE_WINDOW");
}

}  // namespace

int main(int argc, char** argv) {
    Options options = Parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "fixture-window: cannot open the X display \"%s\"\n", XDisplayName(nullptr));
        return 2;
    }
    Window window = CreateWindow(display, 300, 200, options.title, options.netWmName);
    SetAtomProperty(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL");
    XMapWindow(display, window);
    if (options.dialog) {
        AddDialog(display, window, options.title);
    }

    for (bool closing = false; !closing;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case KeyPress: OnKeyPress(event.xkey); break;
        case ButtonPress:
        case ButtonRelease: OnButton(event.xbutton); break;
        case MotionNotify: OnMotion(event.xmotion); break;
        case ClientMessage: closing = OnClientMessage(display, event.xclient); break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
