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

int WaylandWindowSystem::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (DrawableWindow(dc) == nullptr || descriptor == nullptr) return 0;
    return formats_->Choose(*descriptor);
}

int WaylandWindowSystem::ChooseMultisamplePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor, int samples) {
    if (DrawableWindow(dc) == nullptr || descriptor == nullptr) return 0;
    return formats_->Choose(*descriptor, samples);
}

BOOL WaylandWindowSystem::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    Window* window = DrawableWindow(dc);
    EGLConfig config = window != nullptr ? formats_->Config(format) : nullptr;
    if (config == nullptr) return FALSE;
    // A window's format is for good.
    if (window->PixelFormat != 0) return window->PixelFormat == format ? TRUE : FALSE;
    window->EglWindow = wl_egl_window_create(window->Surface, window->ClientWidth, window->ClientHeight);
    if (window->EglWindow == nullptr) {
        core::Report("EGL: cannot make a drawing surface for the window (wl_egl_window_create failed)");
        return FALSE;
    }
    window->EglSurface =
        eglCreateWindowSurface(egl_, config, reinterpret_cast<EGLNativeWindowType>(window->EglWindow), nullptr);
    if (window->EglSurface == EGL_NO_SURFACE) {
        core::Report("EGL: cannot make a drawing surface for the window: " + egl::LastError());
        wl_egl_window_destroy(window->EglWindow);
        window->EglWindow = nullptr;
        return FALSE;
    }
    window->PixelFormat = format;
    window->Config = config;
    window->SurfaceMadeAt = {window->ClientWidth, window->ClientHeight};
    return TRUE;
}

void WaylandWindowSystem::RenewSurfaceForNewSize(Window& window) {
    if (window.EglSurface == EGL_NO_SURFACE || window.Swapped ||
        window.SurfaceMadeAt == std::pair{window.ClientWidth, window.ClientHeight})
        return;
    // Mesa's software rasteriser takes a new size only for a buffer it has yet to draw into; the frames
    // drawn before the first configure (their swaps skipped, as no buffer may be committed then) hold
    // one of the old size, and the first frame shown would be of that size. A new surface has none.
    const bool current = currentWindow_ == &window;
    if (current) eglMakeCurrent(egl_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(egl_, window.EglSurface);
    window.EglSurface =
        eglCreateWindowSurface(egl_, window.Config, reinterpret_cast<EGLNativeWindowType>(window.EglWindow), nullptr);
    window.SurfaceMadeAt = {window.ClientWidth, window.ClientHeight};
    if (window.EglSurface == EGL_NO_SURFACE) {
        core::Report("EGL: cannot make a drawing surface for the window: " + egl::LastError());
        if (current) currentWindow_ = nullptr, currentContext_ = nullptr;
        return;
    }
    if (current) egl::MakeCurrent(egl_, window.EglSurface, contexts_->Find(currentContext_));
}

HGLRC WaylandWindowSystem::wglCreateContext(HDC dc) {
    Window* window = DrawableWindow(dc);
    if (window == nullptr || window->Config == nullptr) return nullptr;
    return contexts_->Create(window->Config);
}

BOOL WaylandWindowSystem::wglMakeCurrent(HDC dc, HGLRC context) {
    if (context == nullptr) {
        // Only two nulls release, as on every backend.
        if (dc != nullptr) return FALSE;
        eglMakeCurrent(egl_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        currentContext_ = nullptr;
        currentWindow_ = nullptr;
        return TRUE;
    }
    Window* window = DrawableWindow(dc);
    EGLContext found = contexts_->Find(context);
    if (window == nullptr || window->EglSurface == EGL_NO_SURFACE || found == EGL_NO_CONTEXT) return FALSE;
    if (!egl::MakeCurrent(egl_, window->EglSurface, found)) return FALSE;
    currentContext_ = context;
    currentWindow_ = window;
    return TRUE;
}

BOOL WaylandWindowSystem::wglDeleteContext(HGLRC context) {
    if (contexts_->Find(context) == EGL_NO_CONTEXT) return FALSE;
    if (currentContext_ == context) wglMakeCurrent(nullptr, nullptr);
    return contexts_->Destroy(context) ? TRUE : FALSE;
}

HGLRC WaylandWindowSystem::wglGetCurrentContext() { return currentContext_; }

void* WaylandWindowSystem::wglGetProcAddress(const char* name) {
    return name != nullptr ? egl::ProcAddress(name) : nullptr;
}

BOOL WaylandWindowSystem::SwapBuffers(HDC dc) {
    Window* window = DrawableWindow(dc);
    if (window == nullptr || window->EglSurface == EGL_NO_SURFACE) return FALSE;
    // A buffer before the first configure is answered is a protocol error, and one after a hide would
    // show nothing: the frames of a window not on the screen are not sent, as on X11.
    if (!window->Configured) return TRUE;
    // Swaps go to the current surface's context; another window's frame needs its own binding.
    if (currentWindow_ != window && currentContext_ != nullptr) {
        egl::MakeCurrent(egl_, window->EglSurface, contexts_->Find(currentContext_));
        currentWindow_ = window;
    }
    eglSwapBuffers(egl_, window->EglSurface);
    window->Swapped = true;
    return TRUE;
}

}  // namespace winsys::wayland
