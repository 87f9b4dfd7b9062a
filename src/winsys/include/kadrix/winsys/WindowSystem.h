// The window-system layer: windows, drawing surfaces, OpenGL contexts, timers, modal message boxes and
// the message loop, offered as Win32-style operations. The layers above see only this header and
// Messages.h; the backends behind it (src/winsys: X11, Wayland, offscreen) are private to this layer,
// and which one serves is chosen when the program connects (ConnectToDisplay, ChooseBackend, or the
// environment variable KADRIX_BACKEND).
//
// What every backend gives:
// - top-level windows with a UTF-8 title and a class the desktop matches its entries by; the outer
//   rectangle asked for kept with the frame the desktop adds (where the backend can see it);
// - show, hide, maximise and restore, the size messages of each before the call returns; a maximise or
//   restore by the user becomes WM_SYSCOMMAND; for a window that asks (SetFullscreen), fullscreen and
//   back, the user's changes of it told the same way;
// - files dragged from a file manager and dropped on a window that accepts them (DragAcceptFiles), one
//   WM_DROPFILES with the local paths of each drop;
// - the messages WM_SIZE, WM_PAINT, WM_CLOSE, WM_DESTROY, key-down and key-up (system ones with Alt)
//   with the keys named by their place in the user's layout, mouse buttons with double clicks, mouse
//   moves (the motions of a drag beyond the window's edges too), the wheel, and for a window that asks
//   (SetSmoothScrolling) the exact deltas of smooth scrolling and pinches; WM_DPICHANGED where a window
//   comes to a screen of another resolution;
// - the screen's resolution, which the forms scale by;
// - numbered pixel formats (multisampled ones where a program asks for samples and the display has
//   them), compatibility-profile contexts and buffer swaps that never wait for the screen (none for a
//   window that is not shown);
// - timers on the loop's own clock (a late one ticks once), file descriptors watched beside the display
//   (a callback when one is readable), a loop that sleeps until input, a readable descriptor or the
//   next deadline, and modal message boxes (one OK button) that keep timers and painting going;
// - one line on stderr, "kadrix: ...", for each failure a user can act on (or the program's own
//   SetReportSink), and the end of the process
//   (status 1) when the display server goes away.
// What it leaves out: child windows and controls, minimising, menus, the clipboard, dragging from a
// window and dropping anything but files, input methods (text is not composed), cursors of the
// program's own, multiple screens, touch and tablets, and threads (every call belongs on the GUI
// thread). Where a backend cannot do what a feature names (placing windows, on Wayland), Supports()
// says so.
//
// The route of one message, an Enter key that maximises a view form:
//  1. RunMessageLoop waits for the display server; the key's event goes to the window it was typed in.
//  2. The backend names the key from its unshifted keysym (VK_RETURN), notes whether it repeats, and
//     makes WM_KEYDOWN with its key data; the window's MessageSink gets it.
//  3. The sink is the form: TForm's window procedure fires OnKeyDown (the demo's key handler draws a
//     frame), then TKadrix's sees VK_RETURN and calls ToggleMaximized, which flips Maximized and calls
//     ShowWindow(SW_SHOWMAXIMIZED).
//  4. ShowWindow asks the desktop to maximise the window and handles events until the new size has
//     come or a second has passed.
//  5. Meanwhile the new size becomes WM_SIZE: the form records the client size, TKadrix sets up the
//     projection for it and renders the frame, which SwapBuffers presents. The change is recognised as
//     the program's own request, so no WM_SYSCOMMAND follows.
//  6. Back in ToggleMaximized, the projection is set up once more; the paint that follows renders again.
#pragma once

#include "kadrix/Export.h"

#include "kadrix/winsys/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace winsys {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;

// What a program asks of a window surface; 40 bytes, laid out as the classic descriptor.
struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

constexpr DWORD PFD_DOUBLEBUFFER = 0x01;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x04;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x20;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

// Opaque handles. A window handle stays the same object for the window's whole life, even where the
// layer has to replace the native window underneath (see SetPixelFormat).
struct WindowObject;
struct DeviceContextObject;
struct RenderingContextObject;
using HWND = WindowObject*;
using HDC = DeviceContextObject*;
using HGLRC = RenderingContextObject*;

using TimerId = std::uint32_t;
using WatchId = std::uint32_t;

// Receives every message of one window, on the GUI thread, one at a time.
class KADRIX_API MessageSink {
public:
    virtual void HandleMessage(Message& message) = 0;

protected:
    ~MessageSink() = default;
};

// Where and how a new top-level window appears. The rectangle is the outer one, frame included.
struct WindowParams {
    int Left = 0;
    int Top = 0;
    int Width = 640;
    int Height = 480;
    std::string Title;      // UTF-8
    std::string ClassName;  // what the desktop matches its entries by; empty: the program's name, capitalised
};

// What a backend can do that not every one can.
enum class Feature {
    // Windows appear where they are asked to and tell where they are. Where not (Wayland, whose
    // compositor places every window and tells no client where), the position asked for is kept as a
    // hint, and GetWindowRect reports it with the window's real size.
    WindowPosition,
};

// The backends a program can connect through.
enum class Backend {
    Automatic,  // Wayland where a compositor answers, else X11
    Wayland,
    X11,
    // No display server: windows that never show, drawn through EGL without a surface (Mesa's
    // surfaceless platform), for pictures rendered off screen.
    Offscreen,
};

// Raised when the display cannot be reached; the message names the display and says what to do.
class KADRIX_API DisplayUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// All operations run on the GUI thread. Every operation accepts null handles and then does nothing
// and returns its failure value.
class KADRIX_API WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Windows. CreateWindow makes the window without showing it and sends it WM_SIZE with its first
    // client size before returning. DestroyWindow sends WM_DESTROY and frees the handle.
    virtual HWND CreateWindow(const WindowParams& params, MessageSink* sink) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    // SW_SHOW maps the window; SW_SHOWMAXIMIZED and SW_RESTORE maximise to the work area and bring
    // back the former geometry. The size messages of the change arrive before the call returns (within
    // a bounded wait). Returns whether the window was visible before.
    virtual BOOL ShowWindow(HWND window, int command) = 0;
    virtual void SetWindowText(HWND window, const std::string& utf8) = 0;
    virtual void GetClientSize(HWND window, int& width, int& height) = 0;
    virtual void GetWindowRect(HWND window, int& left, int& top, int& width, int& height) = 0;
    // Moves and sizes the window: the outer rectangle, frame included. Before the window is first shown
    // it is where the window appears; on a shown window the size messages arrive before the call returns
    // (within a bounded wait).
    virtual void MoveWindow(HWND window, int left, int top, int width, int height) = 0;
    // Sizes the client area, the frame coming on top of it, as MoveWindow does the outer rectangle.
    virtual void SetClientSize(HWND window, int width, int height) = 0;
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    // The dots per inch the desktop draws at, as it tells them (a resolution setting, a scale, else the
    // screen's size).
    virtual int ScreenPixelsPerInch() = 0;
    // Asks for the exact wheel messages of smooth scroll axes and pinches (MK_SMOOTHSCROLL) on the
    // window, instead of a notch message per emulated wheel click; a window system without them ignores it.
    virtual void SetSmoothScrolling(HWND /*window*/, bool /*on*/) {}
    // Makes the window fill its screen, without a frame (on), or brings back the size and state it had
    // before (off); the size messages of the change arrive before the call returns (within a bounded
    // wait), as a maximise's. Asked of a window not yet shown, it applies at the show (which returns
    // once the window is fullscreen). From its first call on, the window also gets
    // WM_SYSCOMMAND with SC_FULLSCREEN or SC_WINDOWED when the user changes it. Returns whether the
    // window is fullscreen when the call returns (a window manager may refuse), or for a window not yet
    // shown whether it is to be at its show; a window system without fullscreen ignores it and returns
    // FALSE.
    virtual BOOL SetFullscreen(HWND /*window*/, bool /*on*/) { return FALSE; }
    // Whether the window is maximised as the desktop shows it (IsZoomed): the state the window manager
    // or compositor last reported, which a maximise it ignored or refused has not changed. A window
    // system that maximises nothing returns FALSE.
    virtual BOOL IsZoomed(HWND /*window*/) { return FALSE; }
    // Lets files be dropped on the window from a file manager (accept), or no more: each drop becomes one
    // WM_DROPFILES, with the paths of its local files (file: URIs of this machine) in their order;
    // a drop of nothing local is none, and a window under a message box takes no drops. A window system
    // that cannot take drops ignores it.
    virtual void DragAcceptFiles(HWND /*window*/, bool /*accept*/) {}
    // The paths of the drop a WM_DROPFILES names, while the message is handled; none for any other.
    virtual std::vector<std::string> DragQueryFiles(WPARAM /*drop*/) { return {}; }
    // Whether the backend does what a feature names.
    virtual bool Supports(Feature /*feature*/) { return true; }

    // Drawing surfaces and OpenGL contexts.
    virtual HDC GetDC(HWND window) = 0;
    virtual int ReleaseDC(HWND window, HDC dc) = 0;
    // Returns a 1-based format index, or 0 when no format of the display matches the descriptor.
    virtual int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) = 0;
    // As ChoosePixelFormat, for a format with that many samples a pixel (multisampling, which the
    // descriptor has no field for): the one with the fewest at or above that many, else the most the
    // display has below it, down to none, where the edges are drawn as they fall on the pixels. 0 or 1
    // asks for none, as ChoosePixelFormat does; a window system without multisampling chooses as that.
    virtual int ChooseMultisamplePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor, int /*samples*/) {
        return ChoosePixelFormat(dc, descriptor);
    }
    // Gives the window that format for good; later drawing through dc uses it.
    virtual BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) = 0;
    // A compatibility-profile context in which fixed-function OpenGL works, or null.
    virtual HGLRC wglCreateContext(HDC dc) = 0;
    // With two nulls, no context stays current; a device context with a null context is a failure.
    virtual BOOL wglMakeCurrent(HDC dc, HGLRC context) = 0;
    virtual BOOL wglDeleteContext(HGLRC context) = 0;
    virtual HGLRC wglGetCurrentContext() = 0;
    // The address of an OpenGL function beyond 1.1 (a later core one or an extension's), for the
    // context current now; null where the library has none. Whether the context supports it is told
    // by its version and extension strings, not by the address.
    virtual void* wglGetProcAddress(const char* name) = 0;
    virtual BOOL SwapBuffers(HDC dc) = 0;

    // A modal box owned by owner (which may be null): paint and timer messages go on being handled
    // meanwhile, the owner gets no input. Returns IDOK when closed.
    virtual int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) = 0;

    // Timers tick inside the message loop (and inside modal boxes) at their interval; a late tick is
    // not delivered twice in a row to catch up.
    virtual TimerId SetTimer(UINT intervalMs, std::function<void()> onTick) = 0;
    virtual void KillTimer(TimerId timer) = 0;
    // Calls onReadable on the GUI thread, from the message loop (and from the loops of message boxes and
    // of the bounded waits, where timers tick too), whenever fd has something to read, its other end was
    // closed, or it failed; the loop sleeps meanwhile. The callback reads what is there: while the
    // descriptor stays readable it is called again on every pass of the loop, though not from a loop
    // run inside its own call. The descriptor stays the caller's, to unwatch before closing it. 0 (no
    // watch) for a negative descriptor, an empty callback, or a window system whose loop cannot watch.
    virtual WatchId WatchDescriptor(int /*fd*/, std::function<void()> /*onReadable*/) { return 0; }
    virtual void UnwatchDescriptor(WatchId /*watch*/) {}

    // Runs until PostQuitMessage, then returns its exit code.
    virtual int RunMessageLoop() = 0;
    virtual void PostQuitMessage(int exitCode) = 0;
};

// A window system through the backend given. Automatic tries Wayland (where WAYLAND_DISPLAY or
// WAYLAND_SOCKET is set, the compositor offers xdg-shell and EGL works there), then X11 (DISPLAY);
// with offscreenLast, the offscreen backend after them. Throws DisplayUnavailable, naming every
// attempt, when none connects.
KADRIX_API std::unique_ptr<WindowSystem> ConnectToDisplay(Backend backend = Backend::Automatic,
                                                          bool offscreenLast = false);

// What Connect() connects through; to be called before it. Where a program chooses none, Connect() takes
// the backend KADRIX_BACKEND names (as SDL takes SDL_VIDEODRIVER), else Automatic, without the offscreen
// backend; a name there that is no backend's is a DisplayUnavailable.
KADRIX_API void ChooseBackend(Backend backend, bool offscreenLast = false);
// The backend of a name as a user gives it ("auto", "wayland", "x11", "offscreen"), or nullopt.
KADRIX_API std::optional<Backend> BackendNamed(const std::string& name);

// The backend a user named for a program, and where: the value of the program's own option (as
// --backend=NAME) where it got one, else KADRIX_BACKEND where that is set and not empty, else none,
// which is Automatic. A program with such an option asks here, refuses in its own words what it cannot
// use, and chooses the rest (ChooseBackend); the option wins over the environment.
struct BackendRequest {
    std::optional<Backend> Which;  // nullopt where Name is no backend's
    std::string Name;              // as the user gave it; "" where nothing named one
    // Where the name came from, as a refusal puts it after the name: "" for the option, " in
    // KADRIX_BACKEND" for the environment.
    std::string Source;
};
KADRIX_API BackendRequest RequestedBackend(const std::optional<std::string>& option);

// The name of the backend in use, or "" where none is.
KADRIX_API std::string ConnectedBackendName();

// The window system in use by this process. CurrentOrConnect() returns it, connecting first where none
// is in use (and so throws DisplayUnavailable where there is no display). Connect() connects (once)
// through the chosen backend (see ChooseBackend) and makes that one current; tests may put a stand-in
// in its place with Install(), which returns the one it replaces. IsConnected() tells whether one is in
// use, without connecting.
KADRIX_API WindowSystem& CurrentOrConnect();
KADRIX_API bool IsConnected();
KADRIX_API WindowSystem& Connect();
KADRIX_API WindowSystem* Install(WindowSystem* replacement);
KADRIX_API void Disconnect();

// Where the window system's reports of what went wrong go (as GLFW's error callback): by default each
// is one line on stderr, "kadrix: <what>"; a program that words such things itself passes a sink,
// which gets <what> alone. Returns the sink it replaces; an empty one brings back stderr.
using ReportSink = std::function<void(const std::string& what)>;
KADRIX_API ReportSink SetReportSink(ReportSink sink);

// Hands every call to another window system; a stand-in derives from it and overrides what it changes.
class KADRIX_API ForwardingWindowSystem : public WindowSystem {
public:
    explicit ForwardingWindowSystem(WindowSystem& inner) : inner_(inner) {}

    HWND CreateWindow(const WindowParams& p, MessageSink* s) override { return inner_.CreateWindow(p, s); }
    void DestroyWindow(HWND w) override { inner_.DestroyWindow(w); }
    BOOL ShowWindow(HWND w, int c) override { return inner_.ShowWindow(w, c); }
    void SetWindowText(HWND w, const std::string& t) override { inner_.SetWindowText(w, t); }
    void GetClientSize(HWND w, int& cw, int& ch) override { inner_.GetClientSize(w, cw, ch); }
    void GetWindowRect(HWND w, int& l, int& t, int& ww, int& wh) override { inner_.GetWindowRect(w, l, t, ww, wh); }
    void MoveWindow(HWND w, int l, int t, int ww, int wh) override { inner_.MoveWindow(w, l, t, ww, wh); }
    void SetClientSize(HWND w, int cw, int ch) override { inner_.SetClientSize(w, cw, ch); }
    int ScreenWidth() override { return inner_.ScreenWidth(); }
    int ScreenHeight() override { return inner_.ScreenHeight(); }
    int ScreenPixelsPerInch() override { return inner_.ScreenPixelsPerInch(); }
    void SetSmoothScrolling(HWND w, bool on) override { inner_.SetSmoothScrolling(w, on); }
    BOOL SetFullscreen(HWND w, bool on) override { return inner_.SetFullscreen(w, on); }
    BOOL IsZoomed(HWND w) override { return inner_.IsZoomed(w); }
    void DragAcceptFiles(HWND w, bool accept) override { inner_.DragAcceptFiles(w, accept); }
    std::vector<std::string> DragQueryFiles(WPARAM drop) override { return inner_.DragQueryFiles(drop); }
    bool Supports(Feature f) override { return inner_.Supports(f); }
    HDC GetDC(HWND w) override { return inner_.GetDC(w); }
    int ReleaseDC(HWND w, HDC dc) override { return inner_.ReleaseDC(w, dc); }
    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* d) override { return inner_.ChoosePixelFormat(dc, d); }
    int ChooseMultisamplePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* d, int samples) override {
        return inner_.ChooseMultisamplePixelFormat(dc, d, samples);
    }
    BOOL SetPixelFormat(HDC dc, int f, const PIXELFORMATDESCRIPTOR* d) override {
        return inner_.SetPixelFormat(dc, f, d);
    }
    HGLRC wglCreateContext(HDC dc) override { return inner_.wglCreateContext(dc); }
    BOOL wglMakeCurrent(HDC dc, HGLRC c) override { return inner_.wglMakeCurrent(dc, c); }
    BOOL wglDeleteContext(HGLRC c) override { return inner_.wglDeleteContext(c); }
    HGLRC wglGetCurrentContext() override { return inner_.wglGetCurrentContext(); }
    void* wglGetProcAddress(const char* name) override { return inner_.wglGetProcAddress(name); }
    BOOL SwapBuffers(HDC dc) override { return inner_.SwapBuffers(dc); }
    int MessageBoxA(HWND o, const char* t, const char* c, UINT s) override { return inner_.MessageBoxA(o, t, c, s); }
    TimerId SetTimer(UINT i, std::function<void()> f) override { return inner_.SetTimer(i, std::move(f)); }
    void KillTimer(TimerId t) override { inner_.KillTimer(t); }
    WatchId WatchDescriptor(int fd, std::function<void()> f) override {
        return inner_.WatchDescriptor(fd, std::move(f));
    }
    void UnwatchDescriptor(WatchId w) override { inner_.UnwatchDescriptor(w); }
    int RunMessageLoop() override { return inner_.RunMessageLoop(); }
    void PostQuitMessage(int code) override { inner_.PostQuitMessage(code); }

protected:
    WindowSystem& inner_;
};

}  // namespace winsys
