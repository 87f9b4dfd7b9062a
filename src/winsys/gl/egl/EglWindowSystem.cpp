/*
 * Carries out the WGL-style calls on EGL: a device context leads to its Drawable, which holds the
 * format, configuration and surface, while context handles are looked up in contexts_. StartGl has
 * to run first, as the format and context calls dereference formats_ and contexts_ unchecked. A
 * drawable needs SetPixelFormat before a context can be created for it. currentContext_ and
 * currentDrawable_ record the binding that RenewSurface and Present work from.
 */
#include "EglWindowSystem.h"

#include "EglContexts.h"

namespace winsys::egl {

void EglWindowSystem::StartGl(EGLDisplay display, EGLint surfaceType, Surfaces surfaces) {
    display_ = display;
    surfaces_ = surfaces;
    formats_ = std::make_unique<EglPixelFormats>(display, surfaceType);
    contexts_ = std::make_unique<ContextTable>(display);
}

void EglWindowSystem::StopGl() {
    // Released before the table goes, because its destructor requires that none of its contexts is
    // current.
    if (display_ != EGL_NO_DISPLAY) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    contexts_.reset();
}

int EglWindowSystem::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (DrawableOf(dc) == nullptr || descriptor == nullptr) return 0;
    return formats_->Choose(*descriptor);
}

int EglWindowSystem::ChooseMultisamplePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor, int samples) {
    if (DrawableOf(dc) == nullptr || descriptor == nullptr) return 0;
    return formats_->Choose(*descriptor, samples);
}

BOOL EglWindowSystem::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    Drawable* drawable = DrawableOf(dc);
    EGLConfig config = drawable != nullptr ? formats_->Config(format) : nullptr;
    if (config == nullptr) return FALSE;
    // A window's format is for good.
    if (drawable->PixelFormat != 0) return drawable->PixelFormat == format ? TRUE : FALSE;
    // The format is recorded only once the surface exists, so after a failure the drawable still
    // counts as having none and another format can be tried.
    if (!MakeSurface(*drawable, config)) return FALSE;
    drawable->PixelFormat = format;
    drawable->Config = config;
    return TRUE;
}

HGLRC EglWindowSystem::wglCreateContext(HDC dc) {
    const Drawable* drawable = DrawableOf(dc);
    if (drawable == nullptr || drawable->Config == nullptr) return nullptr;
    return contexts_->Create(drawable->Config);
}

BOOL EglWindowSystem::wglMakeCurrent(HDC dc, HGLRC context) {
    if (context == nullptr) {
        // Only two nulls release, as on every backend.
        if (dc != nullptr) return FALSE;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        currentContext_ = nullptr;
        currentDrawable_ = nullptr;
        return TRUE;
    }
    Drawable* drawable = DrawableOf(dc);
    EGLContext found = contexts_->Find(context);
    // A missing surface is refused only where surfaces belong to windows; in the other mode the
    // context may be bound with EGL_NO_SURFACE.
    const bool surfaceMissing =
        drawable != nullptr && surfaces_ == Surfaces::OfWindows && drawable->EglSurface == EGL_NO_SURFACE;
    if (drawable == nullptr || surfaceMissing || found == EGL_NO_CONTEXT) return FALSE;
    if (!egl::MakeCurrent(display_, drawable->EglSurface, found)) return FALSE;
    currentContext_ = context;
    currentDrawable_ = drawable;
    return TRUE;
}

BOOL EglWindowSystem::wglDeleteContext(HGLRC context) {
    if (contexts_->Find(context) == EGL_NO_CONTEXT) return FALSE;
    // Goes through wglMakeCurrent so that the recorded context and drawable are cleared along with
    // EGL's binding, and no deleted handle stays behind as current.
    if (currentContext_ == context) wglMakeCurrent(nullptr, nullptr);
    return contexts_->Destroy(context) ? TRUE : FALSE;
}

void* EglWindowSystem::wglGetProcAddress(const char* name) {
    return name != nullptr ? egl::ProcAddress(name) : nullptr;
}

void EglWindowSystem::RenewSurface(Drawable& drawable, const std::function<EGLSurface()>& make) {
    const bool current = currentDrawable_ == &drawable;
    // EGL puts off destroying a surface while it is current, so the binding is dropped first; the
    // old surface is then really gone before make() creates its successor.
    if (current) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display_, drawable.EglSurface);
    drawable.EglSurface = make();
    if (drawable.EglSurface == EGL_NO_SURFACE) {
        // Nothing is bound any more, so both records are cleared and the program has to call
        // wglMakeCurrent again.
        if (current) currentDrawable_ = nullptr, currentContext_ = nullptr;
        return;
    }
    if (current) egl::MakeCurrent(display_, drawable.EglSurface, contexts_->Find(currentContext_));
}

void EglWindowSystem::Present(Drawable& drawable) {
    // Swaps go to the current surface's context; another window's frame needs its own binding.
    if (currentDrawable_ != &drawable && currentContext_ != nullptr) {
        // The same context moves to this drawable and is not moved back after the swap.
        egl::MakeCurrent(display_, drawable.EglSurface, contexts_->Find(currentContext_));
        currentDrawable_ = &drawable;
    }
    eglSwapBuffers(display_, drawable.EglSurface);
}

}  // namespace winsys::egl
