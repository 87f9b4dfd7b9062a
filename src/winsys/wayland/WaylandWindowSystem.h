// The window system as a Wayland client: xdg-shell toplevels through libdecor (server-side decorations
// where the compositor offers xdg-decoration, libdecor's own frame elsewhere), EGL surfaces, the seat's
// input, files dropped through its data device, the outputs' scales, and the loop over the display's
// socket, the watched descriptors and the timers.
//
// Its pixels are the buffer's: at an output scale of 2 a window of 870x500 surface coordinates has a
// client area of 1740x1000, its mouse messages count in those pixels, and the screen's resolution is
// 192 dots per inch, as an X display of that resolution tells it; so the layers above scale the same on
// both backends and the picture is drawn at the output's resolution. A compositor that scales by
// fractions (wp_fractional_scale_v1, with a viewport) gives the same at 150 %: 1305x750 pixels, 144 dots
// per inch. A window keeps its size in surface units whatever the scale does (core/SurfaceScale).
#pragma once

#include "DataDevice.h"
#include "DescriptorWatches.h"
#include "DroppedFiles.h"
#include "EglWindowSystem.h"
#include "InputRouting.h"
#include "LoopTimers.h"
#include "PixelBuffer.h"
#include "MouseMessages.h"
#include "Seat.h"
#include "Surfaces.h"
#include "WheelDeltas.h"
#include "kadrix/winsys/WindowSystem.h"

#include <EGL/egl.h>
#include <wayland-client.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;
struct wl_egl_window;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct zwp_pointer_gestures_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace winsys::wayland {

class WaylandWindowSystem;

struct Output {
    wl_output* Proxy = nullptr;
    std::uint32_t Name = 0;
    int Scale = 1;
    int Width = 0;  // the current mode, in the output's pixels
    int Height = 0;
    int WidthMm = 0;
    // Its size on the desktop in surface units (xdg-output), which says the scale of a compositor that
    // scales by fractions before any surface is on the output; 0 where not told.
    zxdg_output_v1* XdgOutput = nullptr;
    int LogicalWidth = 0;
    int LogicalHeight = 0;
};

// The decoration around the content that the client can see (libdecor's own frame), in surface units.
struct FrameExtents {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
};

// What stands behind a device context handle: a window's drawing surface, all of which lives in the window.
struct DrawingSurface {
    HWND Window = nullptr;
};

// What stands behind a window handle.
struct Window final : InputTarget, egl::Drawable {
    WaylandWindowSystem* System = nullptr;
    MessageSink* Sink = nullptr;
    std::string Title;
    std::string ClassName;
    // The outer rectangle asked for, frame included: its position in the program's pixels, and only a
    // hint, as Wayland lets no client place its windows; its size in surface units, taken from the
    // program's pixels at the scale it was told when it asked, so that a later scale (the compositor's
    // fractional one, known only once the surface exists) keeps the size on the desktop.
    int Left = 0, Top = 0, OuterWidth = 0, OuterHeight = 0;
    bool ClientSizeGiven = false;

    wl_surface* Surface = nullptr;
    libdecor_frame* Frame = nullptr;
    wp_viewport* Viewport = nullptr;
    wp_fractional_scale_v1* FractionalScale = nullptr;
    wl_egl_window* EglWindow = nullptr;
    bool Swapped = false;               // a frame has been presented
    std::pair<int, int> SurfaceMadeAt;  // the pixel size the EGL surface was made at

    // The content in surface units, as last committed, and in buffer pixels, as last told (WM_SIZE).
    int ContentWidth = 0, ContentHeight = 0;
    int ClientWidth = 0, ClientHeight = 0;
    // Buffer pixels per surface unit, in 120ths (core::ScaleUnit): the compositor's preferred fractional
    // scale where it tells one (with a viewport), else the largest scale of the outputs the surface is
    // on; Scale is the same as a factor, for the seat's coordinates.
    int ScaleUnits = 120;
    double Scale = 1;
    std::set<wl_output*> Outputs;
    std::optional<int> PreferredScale;
    FrameExtents Extents;

    bool Visible = false;     // what ShowWindow last asked for
    bool EverShown = false;   // shown once: the program has been told its size in buffer pixels
    bool Configured = false;  // the first configure has been answered: buffers may be committed
    bool Acked = false;       // a configure has been acknowledged: the surface may be committed
    bool Maximized = false;
    std::optional<bool> OwnStateRequest;  // the maximised state our own ShowWindow asked for, until reached
    std::pair<int, int> RestoreContent;   // the content size to come back to from maximised or fullscreen
    bool Fullscreen = false;
    std::optional<bool> OwnFullscreenRequest;  // as OwnStateRequest, for fullscreen
    bool FullscreenAsked = false;              // the program has used SetFullscreen: it hears of the user's too
    bool FullscreenAtShow = false;             // asked for before the window was shown
    // Whether the next commit with a buffer must answer a configure: the size changed under the
    // compositor's state, and the old buffer must not go out with the new geometry.
    bool Deactivated = false;  // the window's frame buttons taken away while a box of it is up

    // What shows until the program draws with OpenGL: the background, black as an X window's.
    std::unique_ptr<PixelBuffer> Background;
    std::unique_ptr<DrawingSurface> Dc;
    core::DoubleClickDetector Clicks;
    bool SmoothScrolling = false;
    core::WheelDeltas WheelVertical, WheelHorizontal, WheelPinch;
    double NotchesCarried = 0;  // of continuous scrolling, for whole notches when not smooth
    bool AcceptsFiles = false;  // DragAcceptFiles

    void OnKey(const KeyEvent& event) override;
    void OnPointer(const PointerEvent& event) override;
};

class WaylandWindowSystem final : public egl::EglWindowSystem, public SeatHost, private DataDevice::Host {
public:
    // Takes over a connection on which the globals have not been read yet; throws DisplayUnavailable
    // where the compositor lacks what a window needs, or EGL does not work on it.
    WaylandWindowSystem(wl_display* display, std::string displayName);
    ~WaylandWindowSystem() override;
    WaylandWindowSystem(const WaylandWindowSystem&) = delete;
    WaylandWindowSystem& operator=(const WaylandWindowSystem&) = delete;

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
    int ScreenPixelsPerInch() override;
    void SetSmoothScrolling(HWND window, bool on) override;
    BOOL SetFullscreen(HWND window, bool on) override;
    BOOL IsZoomed(HWND window) override;
    void DragAcceptFiles(HWND window, bool accept) override;
    std::vector<std::string> DragQueryFiles(WPARAM drop) override;
    bool Supports(Feature feature) override;

    HDC GetDC(HWND window) override;
    int ReleaseDC(HWND window, HDC dc) override;
    BOOL SwapBuffers(HDC dc) override;

    int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) override;

    TimerId SetTimer(UINT intervalMs, std::function<void()> onTick) override;
    void KillTimer(TimerId timer) override;
    WatchId WatchDescriptor(int fd, std::function<void()> onReadable) override;
    void UnwatchDescriptor(WatchId watch) override;
    int RunMessageLoop() override;
    void PostQuitMessage(int exitCode) override;

    // For the message box.
    wl_display* NativeDisplay() const { return display_; }
    wl_compositor* Compositor() const { return compositor_; }
    wl_shm* Shm() const { return shm_; }
    libdecor* Decor();
    libdecor_frame* FrameOf(HWND window) const;
    // Whether libdecor has a frame plugin (else the frame is the fallback's nothing, with no size).
    bool FramePlugin() const { return framePlugin_; }
    // The scale a new surface of the window's starts with (its owner's, or the first output's), as a
    // factor and in 120ths.
    double ScaleFor(HWND owner) const;
    int ScaleUnitsFor(HWND owner) const;
    void AddTarget(wl_surface* surface, InputTarget* target, double* scale);
    void RemoveTarget(wl_surface* surface);
    // Runs the loop until done(), the modal target alone getting input; the owner's frame buttons go
    // while it runs.
    void RunModal(InputTarget* modal, HWND owner, const std::function<bool()>& done);
    // Sends the queued requests and waits up to timeoutMs for events (or input held back).
    void Flush();

    // For the windows.
    void Deliver(Window& window, const Message& message);
    void OnConfigure(Window& window, libdecor_configuration* configuration);
    void OnClose(Window& window);
    void OnCommitRequest(Window& window);
    void OnSurfaceEnter(Window& window, wl_output* output, bool entered);
    void OnPreferredScale(Window& window, int scale);
    void OnOutputLogicalSize(Output& output, int width, int height);
    void OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void OnGlobalRemoved(std::uint32_t name);
    void OnOutputDone(Output& output);
    [[noreturn]] void ConnectionLost();

private:
    // EglWindowSystem (WaylandEgl.cpp).
    egl::Drawable* DrawableOf(HDC dc) const override;
    bool MakeSurface(egl::Drawable& drawable, EGLConfig config) override;

    // SeatHost.
    InputTarget* TargetOf(wl_surface* surface) override;
    double ScaleOf(wl_surface* surface) override;
    std::uint32_t SetRepeatTimer(unsigned intervalMs, std::function<void()> tick) override;
    void KillRepeatTimer(std::uint32_t timer) override;

    // DataDevice::Host (WaylandDroppedFiles.cpp).
    bool TakesDrops(wl_surface* surface) override;
    void Dropped(wl_surface* surface, std::vector<std::string> paths, double x, double y) override;
    WatchId WatchDrop(int fd, std::function<void()> onReadable) override;
    void UnwatchDrop(WatchId watch) override;
    TimerId SetDropTimer(unsigned intervalMs, std::function<void()> tick) override;
    void KillDropTimer(TimerId timer) override;
    void FlushRequests() override { Flush(); }
    // Hands the drops that have come to their windows, unless input waits or a box is up.
    void DeliverDrops();
    bool DropsToDeliver() const;

    // Frees what the connection holds and closes it.
    void CloseConnection();
    Window* Find(HWND window) const;
    Window* DrawableWindow(HDC dc) const;
    void Send(Window& window, UINT msg, WPARAM wParam, LPARAM lParam);
    void SendSize(Window& window);
    void Show(Window& window);
    void SetMaximized(Window& window, bool maximized);
    void ChangeFullscreen(Window& window, bool on);
    void Resize(Window& window, int contentWidth, int contentHeight);
    // A length the program asks for in pixels, in surface units.
    int SurfaceLengthOfRequest(const Window& window, int pixels) const;
    // Resizes the buffer to the content and the scale; tells the window where its pixels changed.
    void ApplySize(Window& window);
    void UpdateScale(Window& window);
    // An output's scale in 120ths as a window of ours would take it there: fractional where the
    // compositor scales by fractions (and the window can follow with a viewport), else its integer scale.
    int ScaleUnitsOf(const Output& output) const;
    void WatchLogicalSize(Output& output);
    // The EGL surface of the window's wl_egl_window, at its size now; EGL_NO_SURFACE, said on stderr, where
    // EGL cannot make it.
    EGLSurface NewSurface(Window& window, EGLConfig config);
    // Before the first frame is presented: a surface of the window's new size in place of the old one.
    void RenewSurfaceForNewSize(Window& window);
    // Where the window has no OpenGL surface to show: a black buffer of its size, committed.
    void ShowBackground(Window& window);
    void SetCapabilities(Window& window, bool full);
    const Output* OutputOf(const Window* window) const;

    void RunLoop(const std::function<bool()>& finished);
    void DispatchPending();
    // Sleeps until events, a watched descriptor or the timeout (-1: none), dispatches the events and
    // calls back the descriptors that are readable.
    void WaitForEvents(int timeoutMs);
    bool PumpUntil(Window& window, const std::function<bool()>& satisfied, std::chrono::milliseconds limit);
    void DeliverHeldInput(const std::function<bool()>& finished);

    wl_display* display_;
    std::string displayName_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    bool haveWmBase_ = false;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
    zwp_pointer_gestures_v1* gestures_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::unique_ptr<Seat> seat_;
    // The data device manager's global, bound with the first window that accepts files.
    std::uint32_t dataDeviceManagerName_ = 0;
    std::uint32_t dataDeviceManagerVersion_ = 0;
    wl_data_device_manager* dataDeviceManager_ = nullptr;
    std::unique_ptr<DataDevice> dataDevice_;
    core::DroppedFiles drops_;
    libdecor* decor_ = nullptr;
    bool framePlugin_ = true;         // libdecor has a plugin: its frame has a size to ask
    bool serverDecorations_ = false;  // the compositor offers to draw frames (xdg-decoration)

    EGLDisplay egl_ = EGL_NO_DISPLAY;

    std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
    struct Target {
        InputTarget* Input;
        double* Scale;
    };
    std::unordered_map<wl_surface*, Target> targets_;

    InputTarget* modal_ = nullptr;  // the box whose loop runs, which alone gets the seat's input
    core::InputRouting routing_;

    core::LoopTimers timers_;
    core::DescriptorWatches descriptors_;
    core::QuitRequest quit_;
};

}  // namespace winsys::wayland
