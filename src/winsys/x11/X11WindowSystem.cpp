// The connection's lifetime and the windows themselves: creation, replacement, titles and geometry.
#include "X11WindowSystem.h"

#include "ScreenResolution.h"

#include "FontLibrary.h"
#include "MessageBox.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace winsys::x11 {

namespace {

constexpr long WindowEvents = ExposureMask | StructureNotifyMask | PropertyChangeMask | KeyPressMask | KeyReleaseMask |
                              ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                              LeaveWindowMask | FocusChangeMask;

}  // namespace

X11WindowSystem::X11WindowSystem(Display* display)
    : display_(display),
      screen_(DefaultScreen(display)),
      screenWidth_(DisplayWidth(display, screen_)),
      screenHeight_(DisplayHeight(display, screen_)),
      pixelsPerInch_(core::DotsPerInch(XResourceManagerString(display), DisplayWidth(display, screen_),
                                       DisplayWidthMM(display, screen_))),
      atoms_(InternAtoms(display)),
      windowManager_(display, atoms_),
      formats_(display, screen_) {
    // What the window manager announces is read once, and again when the root window says it changed;
    // the root's ConfigureNotify tells a new screen size (RandR), which Xlib's DisplayWidth() does not
    // follow without the RandR library's help.
    XSelectInput(display_, RootWindow(display_, screen_), PropertyChangeMask | StructureNotifyMask);
    // Without this the server reports a held key as a release and a press per repeat, and a repeat
    // could not be told from a new press; with it a repeat is a press of a key that is already down.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display_, True, &detectable);
    route_ = [this](XEvent& event) { Dispatch(event); };
}

X11WindowSystem::~X11WindowSystem() {
    if (currentContext_ != nullptr) {
        glXMakeCurrent(display_, None, nullptr);
    }
    for (auto& [handle, context] : contexts_) {
        glXDestroyContext(display_, context->Context);
    }
    for (auto& [handle, window] : windows_) {
        if (!window->Gone) {
            ForgetNativeWindow(*window);
        }
    }
    if (boxFont_.value_or(nullptr) != nullptr) {
        LoadFontLibrary()->XftFontClose(display_, *boxFont_);
    }
    // Input held back when the loop ended keeps the data of its extension events, claimed when it
    // was read (Route).
    for (XEvent& event : heldInput_) {
        if (event.type == GenericEvent) XFreeEventData(display_, &event.xcookie);
    }
    XCloseDisplay(display_);
}

HWND X11WindowSystem::CreateWindow(const WindowParams& params, MessageSink* sink) {
    auto window = std::make_unique<WindowObject>();
    window->Sink = sink;
    window->Title = params.Title;
    window->ClassName = params.ClassName;
    window->Requested = Rect{params.Left, params.Top, std::max(1, params.Width), std::max(1, params.Height)};
    // Until a window manager tells its frame, the window itself is the whole rectangle.
    window->ClientWidth = window->Requested.Width;
    window->ClientHeight = window->Requested.Height;
    window->NativeVisual = DefaultVisual(display_, screen_);
    window->Depth = DefaultDepth(display_, screen_);
    window->Native =
        CreateNativeWindow(*window, window->NativeVisual, window->Depth, DefaultColormap(display_, screen_));
    HWND handle = window.get();
    byNative_[handle->Native] = handle;
    windows_[handle] = std::move(window);
    XFlush(display_);
    // A classic window learns its first size while it is being created.
    SendSize(*handle);
    return handle;
}

::Window X11WindowSystem::CreateNativeWindow(const WindowObject& window, Visual* visual, int depth, Colormap colormap) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display_, screen_);
    // A visual other than the parent's needs its own border and colormap, or the server refuses it.
    attributes.border_pixel = 0;
    attributes.colormap = colormap;
    attributes.event_mask = WindowEvents;
    ::Window native =
        XCreateWindow(display_, RootWindow(display_, screen_), window.Requested.Left, window.Requested.Top,
                      static_cast<unsigned>(window.ClientWidth), static_cast<unsigned>(window.ClientHeight), 0, depth,
                      InputOutput, visual, CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    SetTopLevelProperties(display_, atoms_, native, window.Title, window.ClassName, window.Requested,
                          window.ClientWidth, window.ClientHeight);
    if (window.SmoothScrolling) xinput_.Select(display_, native, true);
    if (window.AcceptsFiles && xdnd_) xdnd_->SetAware(native, true);
    return native;
}

void X11WindowSystem::RecreateNativeWindow(WindowObject& window, const XVisualInfo& visual) {
    bool wasVisible = window.Visible;
    Colormap colormap = XCreateColormap(display_, RootWindow(display_, screen_), visual.visual, AllocNone);
    ::Window replacement = CreateNativeWindow(window, visual.visual, visual.depth, colormap);
    ForgetNativeWindow(window);
    window.Native = replacement;
    window.NativeVisual = visual.visual;
    window.Depth = visual.depth;
    window.OwnColormap = colormap;
    window.EverShown = false;
    window.Visible = false;
    window.Mapped = false;
    window.Frame.reset();
    // The new window is not fullscreen yet; it becomes so at its show, as the old one was.
    window.FullscreenAtShow = window.FullscreenAtShow || window.Fullscreen;
    window.Fullscreen = false;
    window.OwnFullscreenRequest.reset();
    byNative_[replacement] = &window;
    if (wasVisible) {
        Show(window);
    }
}

void X11WindowSystem::ForgetNativeWindow(WindowObject& window) {
    if (xdnd_) xdnd_->Forget(window.Native);
    byNative_.erase(window.Native);
    XDestroyWindow(display_, window.Native);
    if (window.OwnColormap != 0) {
        XFreeColormap(display_, window.OwnColormap);
        window.OwnColormap = 0;
    }
}

void X11WindowSystem::DestroyWindow(HWND window) {
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        return;
    }
    // A window that another client destroyed had its WM_DESTROY then; only its handle is left to free.
    if (!window->Gone) {
        Send(*window, WM_DESTROY, 0, 0);
        ReleaseContextOf(*window);
        ForgetNativeWindow(*window);
        XFlush(display_);
    }
    drops_.Forget(window);
    windows_.erase(found);
}

void X11WindowSystem::ReleaseContextOf(const WindowObject& window) {
    if (currentContext_ != nullptr && glXGetCurrentDrawable() == window.Native) {
        wglMakeCurrent(nullptr, nullptr);
    }
}

void X11WindowSystem::SetWindowText(HWND window, const std::string& utf8) {
    if (!Alive(window)) {
        return;
    }
    window->Title = utf8;
    SetTitle(display_, atoms_, window->Native, utf8);
    XFlush(display_);
}

void X11WindowSystem::GetClientSize(HWND window, int& width, int& height) {
    width = 0;
    height = 0;
    if (Alive(window)) {
        width = window->ClientWidth;
        height = window->ClientHeight;
    }
}

void X11WindowSystem::GetWindowRect(HWND window, int& left, int& top, int& width, int& height) {
    Rect outer = Alive(window) ? OuterRect(*window) : Rect{};
    left = outer.Left;
    top = outer.Top;
    width = outer.Width;
    height = outer.Height;
}

Rect X11WindowSystem::OuterRect(const WindowObject& window) {
    if (!window.Mapped) {
        return window.Requested;
    }
    // Under a window manager the client sits inside a frame window, so its own position is relative to
    // that; only the position on the root window means anything.
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display_, window.Native, RootWindow(display_, screen_), 0, 0, &x, &y, &child);
    FrameExtents frame = window.Frame.value_or(FrameExtents{});
    return Rect{x - frame.Left, y - frame.Top, window.ClientWidth + frame.Left + frame.Right,
                window.ClientHeight + frame.Top + frame.Bottom};
}

void X11WindowSystem::SetSmoothScrolling(HWND window, bool on) {
    if (!Alive(window) || window->SmoothScrolling == on) return;
    window->SmoothScrolling = on;
    xinput_.Select(display_, window->Native, on);
}

int X11WindowSystem::ScreenWidth() { return screenWidth_; }

int X11WindowSystem::ScreenHeight() { return screenHeight_; }

WindowObject* X11WindowSystem::Find(::Window native) const {
    auto found = byNative_.find(native);
    return found == byNative_.end() ? nullptr : found->second;
}

bool X11WindowSystem::Alive(HWND window) const {
    auto found = windows_.find(window);
    return found != windows_.end() && !found->second->Gone;
}

void X11WindowSystem::Send(WindowObject& window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (window.Sink == nullptr) {
        return;
    }
    Message message{msg, wParam, lParam, 0};
    window.Sink->HandleMessage(message);
}

void X11WindowSystem::SendSize(WindowObject& window) {
    WPARAM kind = window.Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    // The client size packs into the LParam's two words as a point does.
    Send(window, WM_SIZE, kind, MakePointLParam(window.ClientWidth, window.ClientHeight));
}

int X11WindowSystem::MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    return ShowMessageBox(*this, Alive(owner) ? owner : nullptr, text != nullptr ? text : "",
                          caption != nullptr ? caption : "", type);
}

Display* X11WindowSystem::NativeDisplay() { return display_; }

int X11WindowSystem::NativeScreen() { return screen_; }

::Window X11WindowSystem::NativeWindow(HWND window) { return Alive(window) ? window->Native : 0; }

const Atoms& X11WindowSystem::InternedAtoms() { return atoms_; }

_XftFont* X11WindowSystem::MessageBoxFont() {
    if (!boxFont_) {
        boxFont_ = OpenMessageBoxFont(display_, screen_, pixelsPerInch_);
    }
    return *boxFont_;
}

}  // namespace winsys::x11
