// The demo's scene in a plain Xlib/GLX program, the yardstick of the start-up benchmark: the same
// window (870x500 at 193,169, titled), the same pixel format, projection, lighting, lit cube and two axis
// crosses, and the same steady turn, drawn on every Expose and on a 10 ms clock until the window
// manager closes it.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace {

void DrawCube(float a) {
    const float faces[6][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const float corners[6][4][3] = {
        {{-a, -a, -a}, {-a, a, -a}, {a, a, -a}, {a, -a, -a}}, {{-a, -a, a}, {a, -a, a}, {a, a, a}, {-a, a, a}},
        {{a, -a, a}, {a, a, a}, {a, a, -a}, {a, -a, -a}},     {{-a, -a, a}, {-a, a, a}, {-a, a, -a}, {-a, -a, -a}},
        {{-a, a, a}, {a, a, a}, {a, a, -a}, {-a, a, -a}},     {{-a, -a, a}, {a, -a, a}, {a, -a, -a}, {-a, -a, -a}}};
    glBegin(GL_QUADS);
    for (int face = 0; face < 6; ++face) {
        glNormal3fv(faces[face]);
        for (const auto& corner : corners[face]) glVertex3fv(corner);
    }
    glEnd();
}

// Three lines from the origin along the axes, as the view form draws them.
void DrawAxes() {
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        glVertex3f(0, 0, 0);
        glVertex3f(axis == 0, axis == 1, axis == 2);
    }
    glEnd();
}

// The view form's frame: a white axis cross fixed to the view, the turned cube, and a light blue axis
// cross turned with it.
void Frame(float phi, float theta) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    glColor3ub(255, 255, 255);
    DrawAxes();
    glRotatef(phi, 0, 1, 0);
    glRotatef(theta, 1, 0, 0);
    DrawCube(1);
    glColor3ub(100, 100, 255);
    DrawAxes();
    glFlush();
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "plain-glx-cube: cannot open the display\n");
        return 1;
    }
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
    set.border_pixel = 0;
    set.event_mask = ExposureMask | StructureNotifyMask;
    const Window window = XCreateWindow(display, root, 193, 169, 870, 500, 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap | CWBorderPixel | CWEventMask, &set);
    XStoreName(display, window, "Plain GLX cube");
    // As toolkits do, so that the benchmark finds the window by its process.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    glXMakeCurrent(display, window, context);
    glViewport(0, 0, 870, 500);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = 500.0 / 870.0;
    glFrustum(-0.1, 0.1, -0.1 * aspect, 0.1 * aspect, 0.3, 100);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const GLfloat diffuse[4] = {0.5f, 0.5f, 0.5f, 1};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT1);
    XMapWindow(display, window);

    float phi = 0;
    float theta = 0;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                glXMakeCurrent(display, None, nullptr);
                glXDestroyContext(display, context);
                XCloseDisplay(display);
                return 0;
            }
            if (event.type == Expose && event.xexpose.count == 0) {
                Frame(phi, theta);
                glXSwapBuffers(display, window);
            }
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (poll(&connection, 1, 10) == 0) {
            phi += 1;
            theta += 0.1f;
            Frame(phi, theta);
            glXSwapBuffers(display, window);
        }
    }
}
