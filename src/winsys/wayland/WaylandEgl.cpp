// Drawing surfaces, pixel formats and OpenGL contexts of Wayland windows, through EGL.
#include "WaylandWindowSystem.h"

#include "Diagnostics.h"
#include "EglContexts.h"

#include <wayland-egl.h>

#include <EGL/eglext.h>

#include <cmath>

namespace winsys::wayland {

HDC WaylandWindowSystem::GetDC(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) return nullptr;
    if (!window->Dc) window->Dc = std::make_unique<DrawingSurface>(DrawingSurface{handle});
    return reinterpret_cast<HDC>(window->Dc.get());
}

int WaylandWindowSystem::ReleaseDC(HWND handle, HDC dc) {
    Window* window = Find(handle);
    if (window == nullptr || dc == nullptr || reinterpret_cast<HDC>(window->Dc.get()) != dc) return 0;
    window->Dc.reset();
    return 1;
}

Window* WaylandWindowSystem::DrawableWindow(HDC dc) const {
    // Only a handle of a live window's surface is looked into.
    for (const auto& [handle, window] : windows_) {
        if (dc != nullptr && reinterpret_cast<HDC>(window->Dc.get()) == dc) return window.get();
    }
    return nullptr;
}

egl::Drawable* WaylandWindowSystem::DrawableOf(HDC dc) const { return DrawableWindow(dc); }

EGLSurface WaylandWindowSystem::NewSurface(Window& window, EGLConfig config) {
    EGLSurface surface =
        eglCreateWindowSurface(egl_, config, reinterpret_cast<EGLNativeWindowType>(window.EglWindow), nullptr);
    window.SurfaceMadeAt = {window.ClientWidth, window.ClientHeight};
    if (surface == EGL_NO_SURFACE)
        core::Report("EGL: cannot make a drawing surface for the window: " + egl::LastError());
    return surface;
}

bool WaylandWindowSystem::MakeSurface(egl::Drawable& drawable, EGLConfig config) {
    // Every drawable here is a window's.
    auto& window = static_cast<Window&>(drawable);
    window.EglWindow = wl_egl_window_create(window.Surface, window.ClientWidth, window.ClientHeight);
    if (window.EglWindow == nullptr) {
        core::Report("EGL: cannot make a drawing surface for the window (wl_egl_window_create failed)");
        return false;
    }
    window.EglSurface = NewSurface(window, config);
    if (window.EglSurface == EGL_NO_SURFACE) {
        wl_egl_window_destroy(window.EglWindow);
        window.EglWindow = nullptr;
        return false;
    }
    return true;
}

void WaylandWindowSystem::RenewSurfaceForNewSize(Window& window) {
    if (window.EglSurface == EGL_NO_SURFACE || window.Swapped ||
        window.SurfaceMadeAt == std::pair{window.ClientWidth, window.ClientHeight})
        return;
    // Mesa's software rasteriser takes a new size only for a buffer it has yet to draw into; the frames
    // drawn before the first configure (their swaps skipped, as no buffer may be committed then) hold
    // one of the old size, and the first frame shown would be of that size. A new surface has none.
    RenewSurface(window, [this, &window] { return NewSurface(window, window.Config); });
}

BOOL WaylandWindowSystem::SwapBuffers(HDC dc) {
    Window* window = DrawableWindow(dc);
    if (window == nullptr || window->EglSurface == EGL_NO_SURFACE) return FALSE;
    // A buffer before the first configure is answered is a protocol error, and one after a hide would
    // show nothing: the frames of a window not on the screen are not sent, as on X11.
    if (!window->Configured) return TRUE;
    Present(*window);
    window->Swapped = true;
    return TRUE;
}

}  // namespace winsys::wayland
