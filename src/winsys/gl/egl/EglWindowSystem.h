// The OpenGL half of a window system over EGL, which the Wayland and offscreen backends share: the
// display's configurations as numbered pixel formats, compatibility contexts behind handles of their
// own, and which context is current on which window. A backend says what stands behind a device context
// and makes the surface of a window when its format is set; its swaps are its own.
#pragma once

#include "EglContextTable.h"
#include "EglPixelFormats.h"
#include "kadrix/winsys/WindowSystem.h"

#include <EGL/egl.h>

#include <functional>
#include <memory>

namespace winsys::egl {

// What of a window OpenGL draws to.
struct Drawable {
    int PixelFormat = 0;                     // 0 until set, then for good
    EGLConfig Config = nullptr;              // the format's
    EGLSurface EglSurface = EGL_NO_SURFACE;  // none where the contexts draw into framebuffer objects only
};

class EglWindowSystem : public WindowSystem {
public:
    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) override;
    int ChooseMultisamplePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor, int samples) override;
    BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) override;
    HGLRC wglCreateContext(HDC dc) override;
    BOOL wglMakeCurrent(HDC dc, HGLRC context) override;
    BOOL wglDeleteContext(HGLRC context) override;
    HGLRC wglGetCurrentContext() override { return currentContext_; }
    void* wglGetProcAddress(const char* name) override;

protected:
    // What the contexts draw to: a surface the backend makes for each window (MakeSurface), or none at
    // all (EGL_KHR_surfaceless_context), framebuffer objects only.
    enum class Surfaces { OfWindows, None };

    // Starts OpenGL on the backend's display (initialised, with desktop OpenGL bound), whose formats are
    // the configurations that draw to surfaceType (EGL_WINDOW_BIT, EGL_PBUFFER_BIT).
    void StartGl(EGLDisplay display, EGLint surfaceType, Surfaces surfaces);
    // Releases the current context and destroys every context, before the backend terminates the display.
    void StopGl();

    // The drawable behind a device context of the backend's, or null where the handle is none of a live
    // window's.
    virtual Drawable* DrawableOf(HDC dc) const = 0;
    // Makes the surface of a window whose format becomes config, where there is one to make; false, said
    // on stderr, where it cannot.
    virtual bool MakeSurface(Drawable& /*drawable*/, EGLConfig /*config*/) { return true; }

    // The drawable the current context is bound to, or null. Only compared: without surfaces, a context
    // stays current when its window goes.
    const Drawable* CurrentDrawable() const { return currentDrawable_; }
    // Puts the surface made by make (EGL_NO_SURFACE where it fails, which make says) in place of the
    // drawable's, which is destroyed. A context current on the drawable stays current on the new surface;
    // where there is none, no context is current.
    void RenewSurface(Drawable& drawable, const std::function<EGLSurface()>& make);
    // Shows the drawable's back buffer.
    void Present(Drawable& drawable);

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    Surfaces surfaces_ = Surfaces::OfWindows;
    std::unique_ptr<EglPixelFormats> formats_;
    std::unique_ptr<ContextTable> contexts_;
    HGLRC currentContext_ = nullptr;
    Drawable* currentDrawable_ = nullptr;
};

}  // namespace winsys::egl
