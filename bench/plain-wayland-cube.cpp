// The demo's scene in a plain Wayland client, the yardstick of the start-up benchmark on Wayland, as
// plain-glx-cube is on X11: an xdg-shell toplevel with libdecor's frame (as GLFW's and SDL's windows
// get on a compositor that draws none), 870x500 with its frame, titled; EGL with desktop OpenGL, the
// same format, projection, lighting, lit cube and axis crosses, and the same steady turn on a 10 ms clock
// in one poll() with the display's socket, until the compositor closes it.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include "PlainCubeScene.h"

#include <libdecor.h>
#include <poll.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct Window {
    wl_surface* Surface = nullptr;
    wl_egl_window* Native = nullptr;
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLSurface Drawable = EGL_NO_SURFACE;
    int Width = 870;
    int Height = 500;
    bool Configured = false;
    bool Closed = false;
    float Phi = 0;
    float Theta = 0;
};

void Configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    auto& window = *static_cast<Window*>(data);
    int width = 0;
    int height = 0;
    if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height)) {
        width = window.Width;
        height = window.Height;
    }
    libdecor_state* state = libdecor_state_new(width, height);
    libdecor_frame_commit(frame, state, configuration);
    libdecor_state_free(state);
    if (!window.Configured) {
        // The outer 870x500 holds the frame the client sees.
        int left = 0;
        int top = 0;
        libdecor_frame_translate_coordinate(frame, 0, 0, &left, &top);
        height -= top;
        state = libdecor_state_new(width, height);
        libdecor_frame_commit(frame, state, nullptr);
        libdecor_state_free(state);
    }
    window.Width = width;
    window.Height = height;
    window.Configured = true;
    wl_egl_window_resize(window.Native, width, height, 0, 0);
    plain::SetUpProjection(width, height);
    plain::Frame(window.Phi, window.Theta);
    eglSwapBuffers(window.Display, window.Drawable);
}
void Close(libdecor_frame*, void* data) { static_cast<Window*>(data)->Closed = true; }
void Commit(libdecor_frame*, void* data) { wl_surface_commit(static_cast<Window*>(data)->Surface); }
void DismissPopup(libdecor_frame*, const char*, void*) {}
libdecor_frame_interface FrameInterface{Configure, Close, Commit, DismissPopup, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

void DecorError(libdecor*, libdecor_error, const char* message) {
    std::fprintf(stderr, "plain-wayland-cube: %s\n", message);
}
libdecor_interface DecorInterface{DecorError, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

wl_compositor* compositor = nullptr;
void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener RegistryListener{Global, GlobalRemove};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "plain-wayland-cube: cannot connect to the compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, nullptr);
    wl_display_roundtrip(display);
    Window window;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    window.Display = getPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
    eglInitialize(window.Display, nullptr, nullptr);
    eglBindAPI(EGL_OPENGL_API);
    // The configuration of 8 bits a colour and a depth of 16, as the demo's descriptor asks for: Mesa
    // lists its 10-bit ones first, so the sizes are checked here.
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             16,
                             EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    eglChooseConfig(window.Display, wanted, configs, 64, &count);
    EGLConfig config = nullptr;
    for (EGLint i = 0; i < count && config == nullptr; ++i) {
        EGLint red = 0, alpha = 0, depth = 0;
        eglGetConfigAttrib(window.Display, configs[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(window.Display, configs[i], EGL_ALPHA_SIZE, &alpha);
        eglGetConfigAttrib(window.Display, configs[i], EGL_DEPTH_SIZE, &depth);
        if (red == 8 && alpha == 0 && depth == 16) config = configs[i];
    }
    if (config == nullptr) return 1;
    window.Surface = wl_compositor_create_surface(compositor);
    window.Native = wl_egl_window_create(window.Surface, window.Width, window.Height);
    window.Drawable =
        eglCreateWindowSurface(window.Display, config, reinterpret_cast<EGLNativeWindowType>(window.Native), nullptr);
    EGLContext context = eglCreateContext(window.Display, config, EGL_NO_CONTEXT, nullptr);
    eglMakeCurrent(window.Display, window.Drawable, window.Drawable, context);
    eglSwapInterval(window.Display, 0);
    plain::SetUpLighting();

    libdecor* decor = libdecor_new(display, &DecorInterface);
    libdecor_frame* frame = libdecor_decorate(decor, window.Surface, &FrameInterface, &window);
    libdecor_frame_set_title(frame, "Plain Wayland cube");
    libdecor_frame_set_app_id(frame, "plain-wayland-cube");
    libdecor_frame_map(frame);

    // A frame every 10 ms on a deadline of its own, as the demo's timer keeps it: events in between
    // (the compositor's buffer releases) do not push it back.
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now() + std::chrono::milliseconds(10);
    while (!window.Closed) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        wl_display_flush(display);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        pollfd connection{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&connection, 1, static_cast<int>(std::max<long long>(wait, 0))) > 0) {
            if (wl_display_read_events(display) < 0) return 1;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) return 1;
        if (Clock::now() >= next) {
            next += std::chrono::milliseconds(10);
            if (next <= Clock::now()) next = Clock::now() + std::chrono::milliseconds(10);
            if (window.Configured) {
                window.Phi += 1;
                window.Theta += 0.1f;
                plain::Frame(window.Phi, window.Theta);
                eglSwapBuffers(window.Display, window.Drawable);
            }
        }
    }
    libdecor_frame_unref(frame);
    eglMakeCurrent(window.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(window.Display, context);
    eglDestroySurface(window.Display, window.Drawable);
    wl_egl_window_destroy(window.Native);
    wl_surface_destroy(window.Surface);
    libdecor_unref(decor);
    wl_display_disconnect(display);
    return 0;
}
