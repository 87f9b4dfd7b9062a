/*
 * Keeps windows as plain records in a map, each keyed by a handle that is the record's own
 * address. Calls that act on a window look its handle up first, and changes of size reach the
 * program as WM_SIZE, sent to the sink from inside the call that made them. A device context is
 * likewise the address of a small allocation its window owns, and the GL side gets from it back to
 * the window through DrawableWindow. The loop alternates due timers with a poll of the watched
 * descriptors until a quit is posted.
 */
#include "OffscreenWindowSystem.h"

#include "Diagnostics.h"
#include "EglContexts.h"

#include <EGL/eglext.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace winsys::offscreen {

namespace {

// Mesa's surfaceless platform needs no device node; its device platform finds llvmpipe where there is
// no GPU, or the GPU where there is one.
EGLDisplay OpenSurfacelessDisplay(std::string& whyNot) {
    EGLDisplay display = egl::OpenDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, whyNot);
    if (display != EGL_NO_DISPLAY) return display;
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    EGLDeviceEXT device = nullptr;
    EGLint count = 0;
    // At most one device is asked for. No query function, a failed query or an empty list leaves
    // display at EGL_NO_DISPLAY, on which the constructor throws.
    if (queryDevices != nullptr && queryDevices(1, &device, &count) == EGL_TRUE && count > 0) {
        // The second attempt has its own string, so whyNot keeps the reason the first one gave.
        std::string deviceWhyNot;
        display = egl::OpenDisplay(EGL_PLATFORM_DEVICE_EXT, device, deviceWhyNot);
    }
    return display;
}

}  // namespace

OffscreenWindowSystem::OffscreenWindowSystem() {
    std::string whyNot;
    egl_ = OpenSurfacelessDisplay(whyNot);
    if (egl_ == EGL_NO_DISPLAY) {
        throw DisplayUnavailable("cannot draw without a display server: EGL: " + whyNot);
    }
    StartGl(egl_, EGL_PBUFFER_BIT, Surfaces::None);
}

OffscreenWindowSystem::~OffscreenWindowSystem() {
    // GL stops first, while the display its contexts belong to is still initialised.
    StopGl();
    eglTerminate(egl_);
}

OffscreenWindowSystem::Window* OffscreenWindowSystem::Find(HWND window) const {
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.get();
}

// The sink runs before this returns and may call back in, even to destroy the window, so a Window
// pointer held by the caller may dangle afterwards.
void OffscreenWindowSystem::Send(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(handle);
    if (window == nullptr || window->Sink == nullptr) return;
    Message message{msg, wParam, lParam, 0};
    window->Sink->HandleMessage(message);
}

HWND OffscreenWindowSystem::CreateWindow(const WindowParams& params, MessageSink* sink) {
    auto window = std::make_unique<Window>();
    window->Sink = sink;
    window->Left = params.Left;
    window->Top = params.Top;
    window->Width = std::max(1, params.Width);
    window->Height = std::max(1, params.Height);
    HWND handle = reinterpret_cast<HWND>(window.get());
    // Stored before WM_SIZE goes out, since Send finds the window through the map. Moving the
    // unique_ptr leaves the record where it is, so the handle stays true.
    windows_[handle] = std::move(window);
    Send(handle, WM_SIZE, SIZE_RESTORED, MakePointLParam(windows_[handle]->Width, windows_[handle]->Height));
    return handle;
}

void OffscreenWindowSystem::DestroyWindow(HWND handle) {
    if (Find(handle) == nullptr) return;
    // Sent while the record is still in the map, so the sink can still ask about the window;
    // erasing then frees its device context too.
    Send(handle, WM_DESTROY, 0, 0);
    windows_.erase(handle);
}

BOOL OffscreenWindowSystem::ShowWindow(HWND handle, int command) {
    Window* window = Find(handle);
    if (window == nullptr) return FALSE;
    const BOOL wasVisible = window->Visible ? TRUE : FALSE;
    // Nothing shows: a window here is "visible" in name only, and never maximised.
    window->Visible = command != SW_HIDE;
    return wasVisible;
}

void OffscreenWindowSystem::SetWindowText(HWND, const std::string&) {}

void OffscreenWindowSystem::GetClientSize(HWND handle, int& width, int& height) {
    Window* window = Find(handle);
    width = window != nullptr ? window->Width : 0;
    height = window != nullptr ? window->Height : 0;
}

void OffscreenWindowSystem::GetWindowRect(HWND handle, int& left, int& top, int& width, int& height) {
    Window* window = Find(handle);
    left = window != nullptr ? window->Left : 0;
    top = window != nullptr ? window->Top : 0;
    GetClientSize(handle, width, height);
}

// A move alone sends no message; only a changed size does, through SetClientSize.
void OffscreenWindowSystem::MoveWindow(HWND handle, int left, int top, int width, int height) {
    Window* window = Find(handle);
    if (window == nullptr) return;
    window->Left = left;
    window->Top = top;
    SetClientSize(handle, width, height);
}

void OffscreenWindowSystem::SetClientSize(HWND handle, int width, int height) {
    Window* window = Find(handle);
    if (window == nullptr) return;
    width = std::max(1, width);
    height = std::max(1, height);
    // Compared after the clamp: asking for width 0 on a window 1 wide changes nothing. A sink that
    // sets the same size again from WM_SIZE therefore does not recurse.
    if (width == window->Width && height == window->Height) return;
    window->Width = width;
    window->Height = height;
    Send(handle, WM_SIZE, SIZE_RESTORED, MakePointLParam(width, height));
}

bool OffscreenWindowSystem::Supports(Feature feature) {
    switch (feature) {
    case Feature::WindowPosition: return true;  // kept, as nothing else places the windows
    }
    return true;
}

HDC OffscreenWindowSystem::GetDC(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) return nullptr;
    // No count is kept: repeated calls give the same handle, and one ReleaseDC ends it.
    if (!window->Dc) window->Dc = std::make_unique<int>(0);
    return reinterpret_cast<HDC>(window->Dc.get());
}

int OffscreenWindowSystem::ReleaseDC(HWND handle, HDC dc) {
    Window* window = Find(handle);
    // A window without a context holds a null pointer, which a null dc would match, hence the
    // separate test.
    if (window == nullptr || dc == nullptr || reinterpret_cast<HDC>(window->Dc.get()) != dc) return 0;
    window->Dc.reset();
    return 1;
}

OffscreenWindowSystem::Window* OffscreenWindowSystem::DrawableWindow(HDC dc) const {
    for (const auto& [handle, window] : windows_) {
        if (dc != nullptr && reinterpret_cast<HDC>(window->Dc.get()) == dc) return window.get();
    }
    return nullptr;
}

// There is nothing to present; the result only tells whether dc belongs to a window.
BOOL OffscreenWindowSystem::SwapBuffers(HDC dc) { return DrawableWindow(dc) != nullptr ? TRUE : FALSE; }

int OffscreenWindowSystem::MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    // Nobody could see a box: its words go where those of a program without a display go.
    const std::string line =
        std::string(caption != nullptr ? caption : "") + ": " + (text != nullptr ? text : "") + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return IDOK;
}

TimerId OffscreenWindowSystem::SetTimer(UINT intervalMs, std::function<void()> onTick) {
    return timers_.Set(intervalMs, std::move(onTick));
}

void OffscreenWindowSystem::KillTimer(TimerId timer) { timers_.Kill(timer); }

WatchId OffscreenWindowSystem::WatchDescriptor(int fd, std::function<void()> onReadable) {
    return descriptors_.Add(fd, std::move(onReadable));
}

void OffscreenWindowSystem::UnwatchDescriptor(WatchId watch) { descriptors_.Remove(watch); }

int OffscreenWindowSystem::RunMessageLoop() {
    while (!quit_.Posted()) {
        timers_.RunDue();
        // A timer may just have posted the quit, and poll could then sleep with nothing left to
        // wake it.
        if (quit_.Posted()) break;
        const int timeout = timers_.PollTimeoutMs();
        // With neither timers nor descriptors nothing can ever end the loop; a program here quits itself.
        std::vector<pollfd> entries;
        // Gathered anew each turn, as callbacks may add or remove watches.
        descriptors_.AppendPollEntries(entries);
        int ready = 0;
        // A signal only restarts the wait; after another error ready stays negative and no
        // descriptor runs this turn.
        while ((ready = poll(entries.data(), entries.size(), timeout)) < 0 && errno == EINTR) {
        }
        if (ready > 0) descriptors_.RunReady(entries);
    }
    return quit_.Take();
}

}  // namespace winsys::offscreen

// The module's entry.
extern "C" __attribute__((visibility("default"))) winsys::WindowSystem* KadrixConnectOffscreen(std::string* whyNot) {
    // Only DisplayUnavailable becomes a null result with its reason; other exceptions pass
    // through. The caller owns the object returned.
    try {
        return new winsys::offscreen::OffscreenWindowSystem();
    } catch (const winsys::DisplayUnavailable& error) {
        *whyNot = error.what();
        return nullptr;
    }
}
