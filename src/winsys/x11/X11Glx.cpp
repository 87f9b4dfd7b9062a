// Drawing surfaces, pixel formats and OpenGL contexts of X11 windows, through GLX.
#include "X11WindowSystem.h"

#include "GlxContexts.h"

#include <X11/Xutil.h>

#include <utility>

namespace winsys::x11 {

HDC X11WindowSystem::GetDC(HWND window) {
    if (!Alive(window)) {
        return nullptr;
    }
    // Everything a surface needs lives in the window, so one per window serves every caller.
    if (!window->Dc) {
        window->Dc = std::make_unique<DeviceContextObject>(DeviceContextObject{window});
    }
    return window->Dc.get();
}

int X11WindowSystem::ReleaseDC(HWND window, HDC dc) {
    if (!Alive(window) || dc == nullptr || window->Dc.get() != dc) {
        return 0;
    }
    window->Dc.reset();
    return 1;
}

WindowObject* X11WindowSystem::DrawableWindow(HDC dc) const {
    if (dc == nullptr || !Alive(dc->Window)) {
        return nullptr;
    }
    return dc->Window;
}

int X11WindowSystem::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (DrawableWindow(dc) == nullptr || descriptor == nullptr) {
        return 0;
    }
    return formats_.Choose(*descriptor);
}

int X11WindowSystem::ChooseMultisamplePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor, int samples) {
    if (DrawableWindow(dc) == nullptr || descriptor == nullptr) {
        return 0;
    }
    return formats_.Choose(*descriptor, samples);
}

BOOL X11WindowSystem::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    WindowObject* window = DrawableWindow(dc);
    GLXFBConfig config = window != nullptr ? formats_.Config(format) : nullptr;
    if (config == nullptr) {
        return FALSE;
    }
    if (window->PixelFormat != 0) {
        // A window's format is for good.
        return window->PixelFormat == format ? TRUE : FALSE;
    }
    XVisualInfo* visual = glXGetVisualFromFBConfig(display_, config);
    if (visual == nullptr) {
        return FALSE;
    }
    // X fixes a window's visual when it is created, so a format on another visual needs a new window.
    if (visual->visualid != XVisualIDFromVisual(window->NativeVisual)) {
        RecreateNativeWindow(*window, *visual);
    }
    XFree(visual);
    window->PixelFormat = format;
    window->Config = config;
    window->Multisampled = formats_.Samples(config) > 0;
    return TRUE;
}

HGLRC X11WindowSystem::wglCreateContext(HDC dc) {
    WindowObject* window = DrawableWindow(dc);
    if (window == nullptr || window->Config == nullptr) {
        return nullptr;
    }
    GLXContext context = glx::CreateContext(display_, window->Config);
    if (context == nullptr) {
        return nullptr;
    }
    auto object = std::make_unique<RenderingContextObject>(RenderingContextObject{context});
    HGLRC handle = object.get();
    contexts_[handle] = std::move(object);
    return handle;
}

void X11WindowSystem::PresentBeforeLeaving(WindowObject& window) {
    // Mesa's software drivers free a multisampled window's depth buffer only once a frame has been
    // swapped to it: a window whose swaps were all skipped (never shown, as one whose program ends before
    // the show) would keep it to the end of the process. One swap, unseen on an unmapped window, lets it go.
    if (!window.Multisampled || window.Presented || window.Gone) return;
    glXSwapBuffers(display_, window.Native);
    window.Presented = true;
}

BOOL X11WindowSystem::wglMakeCurrent(HDC dc, HGLRC context) {
    const bool leaves = context == nullptr ? dc == nullptr : DrawableWindow(dc) != currentWindow_;
    if (currentWindow_ != nullptr && leaves) {
        PresentBeforeLeaving(*currentWindow_);
    }
    if (context == nullptr) {
        // Only two nulls release: a device context without a rendering context has nothing to make
        // current, which is a failure the caller must hear of.
        if (dc != nullptr) {
            return FALSE;
        }
        glXMakeCurrent(display_, None, nullptr);
        currentContext_ = nullptr;
        currentWindow_ = nullptr;
        return TRUE;
    }
    WindowObject* window = DrawableWindow(dc);
    if (window == nullptr || window->Config == nullptr || contexts_.count(context) == 0) {
        return FALSE;
    }
    if (!glx::MakeCurrent(display_, window->Native, context->Context)) {
        return FALSE;
    }
    currentContext_ = context;
    currentWindow_ = window;
    window->SizeSeenByGl = {window->ClientWidth, window->ClientHeight};
    return TRUE;
}

void X11WindowSystem::CatchUpSkippedSwaps(WindowObject& window) {
    const bool sizeChanged = window.SizeSeenByGl != std::pair{window.ClientWidth, window.ClientHeight};
    const bool swapsSkipped = std::exchange(window.SwapsSkipped, false);
    // Mesa's software GLX reads a window's size when a context is bound to it and at each swap, not
    // otherwise (binding it again does not do): with its swaps skipped, a window resized since would
    // show its first frame at the old size. One swap while it is still unmapped makes it read it.
    if (swapsSkipped && sizeChanged && currentContext_ != nullptr && currentWindow_ == &window) {
        glXSwapBuffers(display_, window.Native);
        window.Presented = true;
        window.SizeSeenByGl = {window.ClientWidth, window.ClientHeight};
    }
}

BOOL X11WindowSystem::wglDeleteContext(HGLRC context) {
    auto found = contexts_.find(context);
    if (context == nullptr || found == contexts_.end()) {
        return FALSE;
    }
    if (currentContext_ == context) {
        wglMakeCurrent(nullptr, nullptr);
    }
    glXDestroyContext(display_, context->Context);
    contexts_.erase(found);
    return TRUE;
}

HGLRC X11WindowSystem::wglGetCurrentContext() { return currentContext_; }

void* X11WindowSystem::wglGetProcAddress(const char* name) {
    if (name == nullptr) return nullptr;
    return glx::ProcAddress(name);
}

BOOL X11WindowSystem::SwapBuffers(HDC dc) {
    WindowObject* window = DrawableWindow(dc);
    if (window == nullptr || window->Config == nullptr) {
        return FALSE;
    }
    // Nobody sees the frames of a window that is not on the screen (those of its first sizes, drawn
    // while it is set up): sending them to the server, a whole image each, would only hold up the
    // first frame that shows.
    if (!window->Mapped) {
        window->SwapsSkipped = true;
        return TRUE;
    }
    glXSwapBuffers(display_, window->Native);
    window->Presented = true;
    window->SizeSeenByGl = {window->ClientWidth, window->ClientHeight};
    return TRUE;
}

}  // namespace winsys::x11
