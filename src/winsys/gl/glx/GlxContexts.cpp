/*
 * Wraps GLX calls; creating and binding run under an error trap, because a refusal can arrive as
 * an X error rather than in the return value.
 */
#include "GlxContexts.h"

#include "Diagnostics.h"
#include "ErrorHandling.h"

#include <string>

namespace winsys::glx {

GLXContext CreateContext(Display* display, GLXFBConfig config) {
    std::string refusal = "the server refused it";
    for (Bool direct : {True, False}) {
        // Each attempt has its own trap, so an error from direct rendering does not count against
        // the indirect try.
        xlib::ErrorTrap trap(display);
        GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, direct);
        if (context != nullptr && !trap.Failed()) {
            return context;
        }
        // An attempt that fails without an error text leaves the earlier wording for the report.
        if (!trap.FirstError().empty()) {
            refusal = trap.FirstError();
        }
    }
    core::Report("GLX: cannot create an OpenGL context: " + refusal);
    return nullptr;
}

bool MakeCurrent(Display* display, ::Window window, GLXContext context) {
    xlib::ErrorTrap trap(display);
    if (!glXMakeCurrent(display, window, context) || trap.Failed()) {
        core::Report("GLX: cannot make the OpenGL context current on the window: " +
                     (trap.FirstError().empty() ? std::string("glXMakeCurrent failed") : trap.FirstError()));
        return false;
    }
    return true;
}

void* ProcAddress(const char* name) {
    // Callers cast the result back to the function's own type before calling it.
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace winsys::glx
