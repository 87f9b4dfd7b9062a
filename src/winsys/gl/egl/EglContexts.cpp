/*
 * Wraps the EGL calls that open a display, create a context and make it current, and puts their
 * failures into words. OpenDisplay comes first, since the other calls need its initialised display
 * and the API it binds. It hands its reason for failing back to the caller, while CreateContext
 * and MakeCurrent report theirs themselves.
 */
#include "EglContexts.h"

#include "Diagnostics.h"

#include <EGL/eglext.h>

namespace winsys::egl {

// eglGetError also resets the error to EGL_SUCCESS, so call this once for each failure and before
// any other EGL call on the thread.
std::string LastError() {
    switch (const EGLint error = eglGetError()) {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
    default: return "EGL error " + std::to_string(error);
    }
}

EGLDisplay OpenDisplay(EGLenum platform, void* nativeDisplay, std::string& whyNot) {
    // eglGetPlatformDisplay is EGL 1.5's; the extension's entry point serves EGL 1.4 libraries too.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        whyNot = "the EGL library has no eglGetPlatformDisplayEXT (is Mesa's libegl-mesa0 installed?)";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(platform, nativeDisplay, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) == EGL_FALSE) {
        whyNot = "EGL cannot be initialised (" + LastError() + "; is Mesa's libegl-mesa0 installed?)";
        return EGL_NO_DISPLAY;
    }
    // Fixed-function OpenGL needs desktop OpenGL, not OpenGL ES, which EGL binds by default.
    if (eglBindAPI(EGL_OPENGL_API) == EGL_FALSE) {
        whyNot = "this EGL offers no desktop OpenGL (" + LastError() + ")";
        // Undoes eglInitialize, as the caller gets no display to terminate. The reason is composed
        // before this, because eglTerminate sets the error anew.
        eglTerminate(display);
        return EGL_NO_DISPLAY;
    }
    return display;
}

EGLContext CreateContext(EGLDisplay display, EGLConfig config) {
    // EGL keeps the bound API per thread, so this gives desktop OpenGL only on a thread where it
    // was bound, as OpenDisplay does for its own. The context shares no objects with another one.
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        core::Report("EGL: cannot create an OpenGL context: " + LastError());
    }
    return context;
}

bool MakeCurrent(EGLDisplay display, EGLSurface surface, EGLContext context) {
    if (eglMakeCurrent(display, surface, surface, context) == EGL_FALSE) {
        core::Report("EGL: cannot make the OpenGL context current on the window: " + LastError());
        return false;
    }
    // The interval applies to the surface that is current, so it can only be set after
    // eglMakeCurrent succeeded, and there is none to set when the context is being released.
    if (surface != EGL_NO_SURFACE) eglSwapInterval(display, 0);
    return true;
}

// A non-null address does not prove that the function is supported; the context's version or
// extensions tell that.
void* ProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

}  // namespace winsys::egl
