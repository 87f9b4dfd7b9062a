// The demo's scene in a plain Xlib/GLX program, the yardstick of the start-up benchmark: the same
// window (870x500 at 193,169, titled), the same pixel format, projection, lighting, lit cube and two axis
// crosses, and the same steady turn, drawn on every Expose and on a 10 ms clock until the window
// manager closes it.
#include "PlainCubeScene.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>

// Opens a double-buffered GLX window, sets up projection and lighting once, then runs a single
// loop that serves X events and animates. An Expose redraws the scene at the present angles, while
// a wait that times out advances them first, so both paths share phi and theta and end in a buffer
// swap. The loop ends only on the window manager's close message, which tears down the context and
// the connection.
int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "plain-glx-cube: cannot open the display\n");
        return 1;
    }
    // The colour and depth sizes are minimums, so the chosen configuration may have more bits than
    // asked for.
    const int attributes[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER,
                              True,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              16,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == nullptr || count == 0) return 1;
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0]);
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes set{};
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    // The visual may differ in depth from the root window's; with the border and colormap left to
    // default to the parent's, XCreateWindow could then fail with BadMatch.
    set.border_pixel = 0;
    set.event_mask = ExposureMask | StructureNotifyMask;
    const Window window = XCreateWindow(display, root, 193, 169, 870, 500, 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap | CWBorderPixel | CWEventMask, &set);
    XStoreName(display, window, "Plain GLX cube");
    // As toolkits do, so that the benchmark finds the window by its process.
    const long pid = getpid();
    // Xlib reads format 32 data as an array of long, even where long has 64 bits, hence the type
    // of pid.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Without this the window manager sends no close message and may simply cut the connection.
    XSetWMProtocols(display, window, &deleteWindow, 1);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    glXMakeCurrent(display, window, context);
    plain::SetUpProjection(870, 500);
    plain::SetUpLighting();
    XMapWindow(display, window);

    float phi = 0;
    float theta = 0;
    for (;;) {
        // The queue is emptied before poll(), since events Xlib has already read no longer make
        // the socket readable. XPending also flushes the requests still buffered.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                glXMakeCurrent(display, None, nullptr);
                glXDestroyContext(display, context);
                XCloseDisplay(display);
                return 0;
            }
            // A count above zero means more Expose events of the same series follow, so one redraw
            // serves them all.
            if (event.type == Expose && event.xexpose.count == 0) {
                plain::Frame(phi, theta);
                glXSwapBuffers(display, window);
            }
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // Zero means 10 ms passed with nothing to read; traffic on the connection starts a new
        // wait instead of a step. After 100 timeouts phi has grown by 100 and theta by about 10.
        if (poll(&connection, 1, 10) == 0) {
            phi += 1;
            theta += 0.1f;
            plain::Frame(phi, theta);
            glXSwapBuffers(display, window);
        }
    }
}
