// OpenGL through EGL: the display of a platform, compatibility contexts, and EGL's errors in words.
#pragma once

#include <EGL/egl.h>

#include <string>

namespace winsys::egl {

// EGL's last error by name ("EGL_BAD_ALLOC"), for the lines the user reads.
std::string LastError();

// The initialised EGL display of a platform (EGL_PLATFORM_WAYLAND_KHR, EGL_PLATFORM_SURFACELESS_MESA,
// ...) with desktop OpenGL bound as its API; EGL_NO_DISPLAY with the reason in whyNot.
EGLDisplay OpenDisplay(EGLenum platform, void* nativeDisplay, std::string& whyNot);

// A context for config in which fixed-function OpenGL works: with no attributes, EGL gives desktop
// OpenGL's compatibility profile. EGL_NO_CONTEXT, said on stderr, where EGL refuses.
EGLContext CreateContext(EGLDisplay display, EGLConfig config);

// Binds context to surface (both may be EGL_NO_*), and for a window surface makes swaps never wait for
// the compositor: a hidden window gets no frame callbacks, and a swap waiting for one would stop the
// loop and its timers. False, said on stderr, where EGL refuses.
bool MakeCurrent(EGLDisplay display, EGLSurface surface, EGLContext context);

// The address of an OpenGL function beyond 1.1, or null.
void* ProcAddress(const char* name);

}  // namespace winsys::egl
