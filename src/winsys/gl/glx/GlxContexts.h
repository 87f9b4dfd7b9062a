// OpenGL contexts over GLX: created, bound and looked into, each failure said once in the user's words.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace winsys::glx {

// A context for config in which fixed-function OpenGL works: direct rendering where the server allows
// it, else indirect (slower, but it draws). Null, said on stderr, where the server refuses both.
GLXContext CreateContext(Display* display, GLXFBConfig config);

// Binds context to window; false, said on stderr, where GLX refuses.
bool MakeCurrent(Display* display, ::Window window, GLXContext context);

// The address of an OpenGL function beyond 1.1, or null.
void* ProcAddress(const char* name);

}  // namespace winsys::glx
