// The window system over Xlib and GLX on one display connection, with Xft for its message boxes:
// - top-level windows with a UTF-8 title (_NET_WM_NAME and WM_NAME), WM_CLASS, WM_CLIENT_MACHINE,
//   _NET_WM_PID, WM_DELETE_WINDOW (as WM_CLOSE) and _NET_WM_PING; the requested outer rectangle kept
//   under a reparenting window manager (_NET_FRAME_EXTENTS, asked for before mapping);
// - show, hide, maximise and restore: through _NET_WM_STATE under an EWMH window manager, by moving
//   and resizing without one;
// - mouse moves (a queued run merged into its last), and for a window that asks (SetSmoothScrolling)
//   the exact deltas of XInput 2 scroll axes and pinches;
// - files dropped from a file manager through XDND, on a window that accepts them (DragAcceptFiles);
// - the screen's resolution from Xft.dpi, else its size;
// - GLX framebuffer configurations as numbered pixel formats, compatibility contexts (direct where the
//   server allows it), buffer swaps (none for a window that is not mapped);
// - the end of the process when the X server goes away.
// The Enter of WindowSystem.h's example: the KeyPress is read in RunMessageLoop and goes to the
// window's handler (X11EventDispatch.cpp: Dispatch, OnKey); ShowWindow asks the window manager for
// _NET_WM_STATE_MAXIMIZED_VERT/HORZ (or, without one, moves and resizes the window to the work area
// itself) and pumps events until the ConfigureNotify has come (X11ShowWindow.cpp); the Expose after it
// is the paint.
#pragma once

#include "Atoms.h"
#include "DescriptorWatches.h"
#include "DroppedFiles.h"
#include "EventPump.h"
#include "GlxPixelFormats.h"
#include "Properties.h"
#include "LoopTimers.h"
#include "WindowObject.h"
#include "XInputScrolling.h"
#include "XdndTarget.h"
#include "kadrix/winsys/WindowSystem.h"

#include <X11/Xlib.h>

#include <bitset>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace winsys::x11 {

class X11WindowSystem final : public WindowSystem, public EventPump, private XdndTarget::Host {
public:
    // Takes over an open connection.
    explicit X11WindowSystem(Display* display);
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    HWND CreateWindow(const WindowParams& params, MessageSink* sink) override;
    void DestroyWindow(HWND window) override;
    BOOL ShowWindow(HWND window, int command) override;
    void SetWindowText(HWND window, const std::string& utf8) override;
    void GetClientSize(HWND window, int& width, int& height) override;
    void GetWindowRect(HWND window, int& left, int& top, int& width, int& height) override;
    void MoveWindow(HWND window, int left, int top, int width, int height) override;
    void SetClientSize(HWND window, int width, int height) override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    int ScreenPixelsPerInch() override { return pixelsPerInch_; }
    void SetSmoothScrolling(HWND window, bool on) override;
    BOOL SetFullscreen(HWND window, bool on) override;
    BOOL IsZoomed(HWND window) override;
    void DragAcceptFiles(HWND window, bool accept) override;
    std::vector<std::string> DragQueryFiles(WPARAM drop) override;

    HDC GetDC(HWND window) override;
    int ReleaseDC(HWND window, HDC dc) override;
    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) override;
    int ChooseMultisamplePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor, int samples) override;
    BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) override;
    HGLRC wglCreateContext(HDC dc) override;
    BOOL wglMakeCurrent(HDC dc, HGLRC context) override;
    BOOL wglDeleteContext(HGLRC context) override;
    HGLRC wglGetCurrentContext() override;
    void* wglGetProcAddress(const char* name) override;
    BOOL SwapBuffers(HDC dc) override;

    int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) override;

    TimerId SetTimer(UINT intervalMs, std::function<void()> onTick) override;
    void KillTimer(TimerId timer) override;
    WatchId WatchDescriptor(int fd, std::function<void()> onReadable) override;
    void UnwatchDescriptor(WatchId watch) override;
    int RunMessageLoop() override;
    void PostQuitMessage(int exitCode) override;

    Display* NativeDisplay() override;
    int NativeScreen() override;
    ::Window NativeWindow(HWND window) override;
    const Atoms& InternedAtoms() override;
    _XftFont* MessageBoxFont() override;
    void RunModal(::Window modalWindow, const std::function<void(XEvent&)>& modalHandler,
                  const std::function<bool()>& done) override;

private:
    using Clock = core::LoopTimers::Clock;
    // Where the running loop sends each event; a modal box swaps in its own.
    using EventRoute = std::function<void(XEvent&)>;

    // Windows.
    ::Window CreateNativeWindow(const WindowObject& window, Visual* visual, int depth, Colormap colormap);
    void RecreateNativeWindow(WindowObject& window, const XVisualInfo& visual);
    void ForgetNativeWindow(WindowObject& window);
    void ReleaseContextOf(const WindowObject& window);
    WindowObject* Find(::Window native) const;
    bool Alive(HWND window) const;
    void Send(WindowObject& window, UINT msg, WPARAM wParam, LPARAM lParam);
    void SendSize(WindowObject& window);
    Rect OuterRect(const WindowObject& window);

    // Showing, maximising and restoring.
    void Show(WindowObject& window);
    void FitClientIntoFrame(WindowObject& window);
    void ResizeClientToOuter(WindowObject& window, int outerWidth, int outerHeight);
    void PlaceClient(WindowObject& window, int clientWidth, int clientHeight);
    void SetMaximized(WindowObject& window, bool maximized);
    void MaximizeThroughWindowManager(WindowObject& window, bool maximized);
    void MaximizeByHand(WindowObject& window, bool maximized);
    bool HasEwmhMaximize();
    void ChangeFullscreen(WindowObject& window, bool on);
    void FullscreenThroughWindowManager(WindowObject& window, bool on);
    void FullscreenByHand(WindowObject& window, bool on);
    // Moves and sizes a shown window without a window manager, and waits for the size to come; false
    // where it did not, or the window went.
    bool PlaceByHand(WindowObject& window, const Rect& target);

    // Events.
    void Dispatch(XEvent& event);
    void RouteModal(XEvent& event, ::Window modalWindow, const std::function<void(XEvent&)>& modalHandler);
    void OnExpose(WindowObject& window, const XExposeEvent& event);
    void OnConfigure(WindowObject& window, const XConfigureEvent& event);
    void OnMap(WindowObject& window);
    void OnUnmap(WindowObject& window);
    void OnDestroyed(WindowObject& window);
    void OnKey(WindowObject& window, XKeyEvent& event);
    void OnButton(WindowObject& window, const XButtonEvent& event);
    void OnMotion(WindowObject& window, XMotionEvent& event);
    void OnXInput(XGenericEventCookie& cookie);
    void Deliver(WindowObject* window, XInputOutcome& outcome);
    void MergeQueuedXInputMotion(WindowObject*& window, XInputOutcome& outcome);
    void SendScroll(WindowObject& window, const XInputOutcome& outcome);
    void OnClientMessage(WindowObject& window, const XClientMessageEvent& event);
    bool IsCloseRequest(const XClientMessageEvent& event) const;
    void AnswerPing(const XClientMessageEvent& event);
    void OnProperty(WindowObject& window, const XPropertyEvent& event);
    void OnStateChanged(WindowObject& window);
    void OnFrameExtentsChanged(WindowObject& window);
    void MergeQueuedMotion(XMotionEvent& event);
    void FindNumLockAndAltGr();

    // Dropped files (X11DroppedFiles.cpp), for the XDND target.
    bool TakesDrops(::Window window) override;
    void Dropped(::Window window, std::vector<std::string> paths, int rootX, int rootY) override;
    TimerId SetDropTimer(unsigned intervalMs, std::function<void()> tick) override;
    void KillDropTimer(TimerId timer) override;
    // Hands the drops that have come to their windows, unless input waits or a box is up.
    void DeliverDrops();

    // The loop.
    void RunLoop(const std::function<bool()>& finished);
    bool HandlePendingEvents(const std::function<bool()>& finished);
    // Hands an event to the route, or holds it back where it is input and input waits.
    void Route(XEvent& event);
    bool IsInput(const XEvent& event) const;
    void RunDueTimers();
    // Sleeps until an event, a watched descriptor or the timeout (-1: none), and calls back the
    // descriptors that are readable then.
    void WaitForInput(int timeoutMs);
    // Handles events and timers until satisfied() or the time is up, holding input back for the loop;
    // false when the time ran out or the window went.
    bool PumpUntil(HWND window, const std::function<bool()>& satisfied, std::chrono::milliseconds limit);

    // OpenGL.
    WindowObject* DrawableWindow(HDC dc) const;
    // Before a map: the swap that tells the GL a size it missed while the window's swaps were skipped.
    void CatchUpSkippedSwaps(WindowObject& window);
    // Before a context leaves a multisampled window that has never shown a frame: one swap, for Mesa.
    void PresentBeforeLeaving(WindowObject& window);

    Display* display_;
    int screen_;
    int screenWidth_;
    int screenHeight_;
    int pixelsPerInch_;
    Atoms atoms_;
    WindowManager windowManager_;
    glx::GlxPixelFormats formats_;
    // Looked up on the first message box; null once the lookup found nothing.
    std::optional<_XftFont*> boxFont_;
    std::unordered_map<::Window, WindowObject*> byNative_;
    std::unordered_map<HWND, std::unique_ptr<WindowObject>> windows_;
    std::unordered_map<HGLRC, std::unique_ptr<RenderingContextObject>> contexts_;
    HGLRC currentContext_ = nullptr;
    WindowObject* currentWindow_ = nullptr;  // the window currentContext_ is bound to
    std::bitset<256> keysDown_;
    XInputScrolling xinput_;
    // The modifier bits of NumLock and of AltGr in the keymap, once read.
    struct {
        bool Known = false;
        unsigned NumLock = 0;
        unsigned AltGr = 0;
    } modifiers_;
    EventRoute route_;
    // Input that came during a wait of the window system's own, for the loop to handle next.
    bool holdInput_ = false;
    std::deque<XEvent> heldInput_;

    std::unique_ptr<XdndTarget> xdnd_;  // from the first window that accepts files
    core::DroppedFiles drops_;
    int modalBoxes_ = 0;  // message boxes whose loops run

    core::LoopTimers timers_;
    core::DescriptorWatches descriptors_;
    core::QuitRequest quit_;
};

}  // namespace winsys::x11
