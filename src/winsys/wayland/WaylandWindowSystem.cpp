// The connection's globals and the windows themselves: creation, titles, sizes and scales.
#include "WaylandWindowSystem.h"

#include "Diagnostics.h"
#include "EglContexts.h"
#include "FramePlugins.h"
#include "SurfaceScale.h"

#include "fractional-scale-v1-client-protocol.h"
#include "pointer-gestures-unstable-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <EGL/eglext.h>
#include <libdecor.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace winsys::wayland {

namespace {

// The registry listener is C code with a void pointer: data is the WaylandWindowSystem given to
// wl_registry_add_listener, so that object must stay at its address while the registry lives.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    static_cast<WaylandWindowSystem*>(data)->OnGlobal(registry, name, interface, version);
}
void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    static_cast<WaylandWindowSystem*>(data)->OnGlobalRemoved(name);
}
constexpr wl_registry_listener RegistryListener{Global, GlobalRemove};

void OutputGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t widthMm, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t) {
    static_cast<Output*>(data)->WidthMm = widthMm;
}
// An output may tell of several modes; only the one flagged as current counts. Its width and
// height are pixels of the output, not divided by the scale, and ScreenWidth and ChangeFullscreen
// compare and return them as such.
void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    static_cast<Output*>(data)->Width = width;
    static_cast<Output*>(data)->Height = height;
}
// The floor of 1 keeps a scale of 0 or less out of the divisions by Window::Scale, which starts
// from an output's scale in ScaleFor.
void OutputScale(void* data, wl_output*, std::int32_t scale) { static_cast<Output*>(data)->Scale = std::max(1, scale); }
void OutputDone(void*, wl_output*) {}
void OutputName(void*, wl_output*, const char*) {}
// The slots follow the protocol's event order, where done comes before scale. The last two, name
// and description, came with version 4 of wl_output; OnGlobal binds at most version 2, so they are
// filled but not called.
constexpr wl_output_listener OutputListener{OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    OutputName, OutputName};

Output* OutputOfXdg(void* data) { return static_cast<Output*>(data); }
void XdgOutputPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void XdgOutputSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    OutputOfXdg(data)->LogicalWidth = width;
    OutputOfXdg(data)->LogicalHeight = height;
}
void XdgOutputDone(void*, zxdg_output_v1*) {}
void XdgOutputName(void*, zxdg_output_v1*, const char*) {}
constexpr zxdg_output_v1_listener XdgOutputListener{XdgOutputPosition, XdgOutputSize, XdgOutputDone, XdgOutputName,
                                                    XdgOutputName};

void SurfaceEnter(void* data, wl_surface*, wl_output* output) {
    auto& window = *static_cast<Window*>(data);
    window.System->OnSurfaceEnter(window, output, true);
}
void SurfaceLeave(void* data, wl_surface*, wl_output* output) {
    auto& window = *static_cast<Window*>(data);
    window.System->OnSurfaceEnter(window, output, false);
}
constexpr wl_surface_listener SurfaceListener{SurfaceEnter, SurfaceLeave};

void PreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
    auto& window = *static_cast<Window*>(data);
    // In 120ths.
    window.System->OnPreferredScale(window, static_cast<int>(scale));
}
constexpr wp_fractional_scale_v1_listener FractionalScaleListener{PreferredScale};

void DecorError(libdecor*, libdecor_error, const char* message) {
    core::Report(std::string("Wayland: the window frame failed: ") + message);
}
libdecor_interface DecorInterface{DecorError, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

}  // namespace

WaylandWindowSystem::WaylandWindowSystem(wl_display* display, std::string displayName)
    : display_(display), displayName_(std::move(displayName)) {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &RegistryListener, this);
    // Once for the globals, once for what the outputs and the seat tell of themselves.
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
        const std::string why = std::strerror(wl_display_get_error(display_));
        CloseConnection();
        throw DisplayUnavailable("Wayland display \"" + displayName_ + "\" broke off the connection (" + why + ")");
    }
    std::string missing;
    if (compositor_ == nullptr) missing = "wl_compositor";
    if (!haveWmBase_) missing = "xdg_wm_base (xdg-shell)";
    if (shm_ == nullptr) missing = "wl_shm";
    std::string whyNot;
    if (missing.empty()) egl_ = egl::OpenDisplay(EGL_PLATFORM_WAYLAND_KHR, display_, whyNot);
    if (!missing.empty() || egl_ == EGL_NO_DISPLAY) {
        const std::string cause = !missing.empty() ? "the compositor offers no " + missing : "EGL: " + whyNot;
        CloseConnection();
        throw DisplayUnavailable("cannot use Wayland display \"" + displayName_ + "\": " + cause);
    }
    StartGl(egl_, EGL_WINDOW_BIT, Surfaces::OfWindows);
}

libdecor* WaylandWindowSystem::Decor() {
    // Made for the first window shown: a program that shows none (a picture drawn off screen) neither
    // loads the frame's plugin nor binds what it binds.
    if (decor_ != nullptr) return decor_;
    const FramePluginSearch plugins = FindFramePlugin();
    framePlugin_ = plugins.Found;
    // The compositor's own decorations need no plugin; without either a window still works, bare.
    if (!framePlugin_ && !serverDecorations_)
        core::Report("Wayland: the windows have no frame (no title bar, no buttons): libdecor found no plugin in " +
                     plugins.Folder + "; one draws it (on Debian the package libdecor-0-plugin-1-cairo)");
    decor_ = libdecor_new(display_, &DecorInterface);
    return decor_;
}

WaylandWindowSystem::~WaylandWindowSystem() { CloseConnection(); }

void WaylandWindowSystem::CloseConnection() {
    StopGl();
    while (!windows_.empty()) DestroyWindow(windows_.begin()->first);
    dataDevice_.reset();
    if (dataDeviceManager_ != nullptr) wl_data_device_manager_destroy(dataDeviceManager_);
    dataDeviceManager_ = nullptr;
    seat_.reset();
    if (decor_ != nullptr) libdecor_unref(decor_);
    if (egl_ != EGL_NO_DISPLAY) eglTerminate(egl_);
    for (auto& output : outputs_) {
        if (output->XdgOutput != nullptr) zxdg_output_v1_destroy(output->XdgOutput);
        wl_output_destroy(output->Proxy);
    }
    outputs_.clear();
    if (xdgOutputs_ != nullptr) zxdg_output_manager_v1_destroy(xdgOutputs_);
    xdgOutputs_ = nullptr;
    if (gestures_ != nullptr) zwp_pointer_gestures_v1_destroy(gestures_);
    if (fractionalScale_ != nullptr) wp_fractional_scale_manager_v1_destroy(fractionalScale_);
    if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
    if (shm_ != nullptr) wl_shm_destroy(shm_);
    if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    registry_ = nullptr;
    compositor_ = nullptr;
    shm_ = nullptr;
    viewporter_ = nullptr;
    fractionalScale_ = nullptr;
    gestures_ = nullptr;
    decor_ = nullptr;
    egl_ = EGL_NO_DISPLAY;
    if (display_ != nullptr) {
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }
    display_ = nullptr;
}

void WaylandWindowSystem::OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface,
                                   std::uint32_t version) {
    const std::string_view which = interface;
    const auto bind = [&](const wl_interface* type, std::uint32_t highest) {
        return wl_registry_bind(registry, name, type, std::min(version, highest));
    };
    if (which == wl_compositor_interface.name) {
        compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (which == wl_shm_interface.name) {
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (which == "xdg_wm_base") {
        // libdecor binds it for itself; the backend only needs to know that it is there.
        haveWmBase_ = true;
    } else if (which == wl_seat_interface.name && !seat_) {
        const std::uint32_t bound = std::min<std::uint32_t>(version, 8);
        auto* seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 8));
        seat_ = std::make_unique<Seat>(*this, seat, bound, compositor_, shm_, gestures_);
    } else if (which == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->Name = name;
        output->Proxy = static_cast<wl_output*>(bind(&wl_output_interface, 2));
        wl_output_add_listener(output->Proxy, &OutputListener, output.get());
        WatchLogicalSize(*output);
        outputs_.push_back(std::move(output));
    } else if (which == zxdg_output_manager_v1_interface.name) {
        // Version 2 and later tell the logical size as the compositor lays the desktop out (version 1
        // sent it before some compositors scaled it).
        if (version >= 2) {
            xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
            for (auto& output : outputs_) WatchLogicalSize(*output);
        }
    } else if (which == wl_data_device_manager_interface.name) {
        dataDeviceManagerName_ = name;
        dataDeviceManagerVersion_ = std::min<std::uint32_t>(version, 3);
    } else if (which == "zxdg_decoration_manager_v1") {
        // libdecor binds it itself: the compositor draws the frames where it agrees to.
        serverDecorations_ = true;
    } else if (which == wp_viewporter_interface.name) {
        viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (which == wp_fractional_scale_manager_v1_interface.name) {
        fractionalScale_ =
            static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (which == zwp_pointer_gestures_v1_interface.name) {
        gestures_ = static_cast<zwp_pointer_gestures_v1*>(bind(&zwp_pointer_gestures_v1_interface, 1));
    }
}

void WaylandWindowSystem::OnGlobalRemoved(std::uint32_t name) {
    auto gone = std::find_if(outputs_.begin(), outputs_.end(), [name](const auto& o) { return o->Name == name; });
    if (gone == outputs_.end()) return;
    wl_output* proxy = (*gone)->Proxy;
    for (auto& [handle, window] : windows_) {
        if (window->Outputs.erase(proxy) != 0) UpdateScale(*window);
    }
    if ((*gone)->XdgOutput != nullptr) zxdg_output_v1_destroy((*gone)->XdgOutput);
    wl_output_destroy(proxy);
    outputs_.erase(gone);
}

void WaylandWindowSystem::OnOutputDone(Output&) {}

void WaylandWindowSystem::WatchLogicalSize(Output& output) {
    if (xdgOutputs_ == nullptr || output.XdgOutput != nullptr) return;
    output.XdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output.Proxy);
    zxdg_output_v1_add_listener(output.XdgOutput, &XdgOutputListener, &output);
}

// Windows.

HWND WaylandWindowSystem::CreateWindow(const WindowParams& params, MessageSink* sink) {
    auto window = std::make_unique<Window>();
    Window& w = *window;
    HWND handle = reinterpret_cast<HWND>(window.get());
    w.System = this;
    w.Sink = sink;
    w.Title = params.Title;
    w.ClassName = params.ClassName;
    w.Left = params.Left;
    w.Top = params.Top;
    // The program laid its window out at the resolution it was told (ScreenPixelsPerInch), the scale
    // the window starts with; its size on the desktop stays what that made it, whatever scale follows.
    w.ScaleUnits = ScaleUnitsFor(nullptr);
    w.Scale = w.ScaleUnits / static_cast<double>(core::ScaleUnit);
    w.OuterWidth = SurfaceLengthOfRequest(w, params.Width);
    w.OuterHeight = SurfaceLengthOfRequest(w, params.Height);
    w.Surface = wl_compositor_create_surface(compositor_);
    wl_surface_add_listener(w.Surface, &SurfaceListener, &w);
    if (fractionalScale_ != nullptr && viewporter_ != nullptr) {
        w.Viewport = wp_viewporter_get_viewport(viewporter_, w.Surface);
        w.FractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(fractionalScale_, w.Surface);
        wp_fractional_scale_v1_add_listener(w.FractionalScale, &FractionalScaleListener, &w);
    }
    // Until the compositor tells the frame, the content is the whole rectangle, as on X11 before a
    // window manager's frame is known.
    w.ContentWidth = w.OuterWidth;
    w.ContentHeight = w.OuterHeight;
    w.RestoreContent = {w.ContentWidth, w.ContentHeight};
    w.ClientWidth = core::BufferLength(w.ContentWidth, w.ScaleUnits);
    w.ClientHeight = core::BufferLength(w.ContentHeight, w.ScaleUnits);
    targets_[w.Surface] = Target{&w, &w.Scale};
    windows_[handle] = std::move(window);
    // A classic window learns its first size while it is being created.
    SendSize(w);
    return handle;
}

void WaylandWindowSystem::DestroyWindow(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) return;
    Send(*window, WM_DESTROY, 0, 0);
    if (CurrentDrawable() == window) wglMakeCurrent(nullptr, nullptr);
    if (seat_) seat_->Forget(window->Surface);
    if (dataDevice_) dataDevice_->Forget(window->Surface);
    drops_.Forget(handle);
    targets_.erase(window->Surface);
    routing_.Forget(handle);
    if (window->EglSurface != EGL_NO_SURFACE) eglDestroySurface(egl_, window->EglSurface);
    if (window->EglWindow != nullptr) wl_egl_window_destroy(window->EglWindow);
    if (window->Frame != nullptr) libdecor_frame_unref(window->Frame);
    if (window->FractionalScale != nullptr) wp_fractional_scale_v1_destroy(window->FractionalScale);
    if (window->Viewport != nullptr) wp_viewport_destroy(window->Viewport);
    wl_surface_destroy(window->Surface);
    wl_display_flush(display_);
    windows_.erase(handle);
}

Window* WaylandWindowSystem::Find(HWND handle) const {
    auto found = windows_.find(handle);
    return found == windows_.end() ? nullptr : found->second.get();
}

// Null has two meanings: an unknown handle, or a window without a frame, as before its first show
// and after SW_HIDE.
libdecor_frame* WaylandWindowSystem::FrameOf(HWND handle) const {
    Window* window = Find(handle);
    return window != nullptr ? window->Frame : nullptr;
}

void WaylandWindowSystem::SetWindowText(HWND handle, const std::string& utf8) {
    Window* window = Find(handle);
    if (window == nullptr) return;
    // Kept even where there is no frame, since Show gives the title to the frame it makes, and a
    // window hidden and shown again gets a new one.
    window->Title = utf8;
    if (window->Frame != nullptr) {
        libdecor_frame_set_title(window->Frame, utf8.c_str());
        wl_display_flush(display_);
    }
}

void WaylandWindowSystem::GetClientSize(HWND handle, int& width, int& height) {
    Window* window = Find(handle);
    width = window != nullptr ? window->ClientWidth : 0;
    height = window != nullptr ? window->ClientHeight : 0;
}

void WaylandWindowSystem::GetWindowRect(HWND handle, int& left, int& top, int& width, int& height) {
    Window* window = Find(handle);
    left = top = width = height = 0;
    if (window == nullptr) return;
    // No client learns where its window is: the position asked for stands in for it.
    const FrameExtents& frame = window->Extents;
    left = window->Left;
    top = window->Top;
    width = window->ClientWidth + core::BufferLength(frame.Left + frame.Right, window->ScaleUnits);
    height = window->ClientHeight + core::BufferLength(frame.Top + frame.Bottom, window->ScaleUnits);
}

void WaylandWindowSystem::MoveWindow(HWND handle, int left, int top, int width, int height) {
    Window* window = Find(handle);
    if (window == nullptr) return;
    window->Left = left;
    window->Top = top;
    window->OuterWidth = SurfaceLengthOfRequest(*window, width);
    window->OuterHeight = SurfaceLengthOfRequest(*window, height);
    window->ClientSizeGiven = false;
    const FrameExtents& frame = window->Extents;
    Resize(*window, window->OuterWidth - frame.Left - frame.Right, window->OuterHeight - frame.Top - frame.Bottom);
}

void WaylandWindowSystem::SetClientSize(HWND handle, int width, int height) {
    Window* window = Find(handle);
    if (window == nullptr) return;
    if (!window->Configured) window->ClientSizeGiven = true;
    const FrameExtents& frame = window->Extents;
    const int contentWidth = SurfaceLengthOfRequest(*window, width);
    const int contentHeight = SurfaceLengthOfRequest(*window, height);
    window->OuterWidth = contentWidth + frame.Left + frame.Right;
    window->OuterHeight = contentHeight + frame.Top + frame.Bottom;
    Resize(*window, contentWidth, contentHeight);
}

int WaylandWindowSystem::SurfaceLengthOfRequest(const Window& window, int pixels) const {
    // Until the window is first shown its sizes are the program's layout at the resolution it was told;
    // later ones are in the buffer pixels the window told it of. The two differ at a scale whose
    // resolution is no whole number of dots per inch.
    if (!window.EverShown) return core::SurfaceLengthAt(std::max(1, pixels), core::DotsPerInchAt(window.ScaleUnits));
    return core::SurfaceLength(std::max(1, pixels), window.ScaleUnits);
}

void WaylandWindowSystem::Resize(Window& window, int contentWidth, int contentHeight) {
    if ((window.Maximized || window.Fullscreen) && window.Configured) {
        // A maximised or fullscreen window is the compositor's size, and a buffer of another would be a protocol
        // error: the size asked for is where a restore comes back to.
        window.RestoreContent = {std::max(1, contentWidth), std::max(1, contentHeight)};
        return;
    }
    // The content size is set before anything below reads it. It must be positive, as a viewport
    // destination of zero is a protocol error.
    window.ContentWidth = std::max(1, contentWidth);
    window.ContentHeight = std::max(1, contentHeight);
    window.RestoreContent = {window.ContentWidth, window.ContentHeight};
    // A floating window is whatever size its client commits; the compositor learns it with the next
    // frame, and the program at once.
    if (window.Configured && window.Frame != nullptr) {
        libdecor_state* state = libdecor_state_new(window.ContentWidth, window.ContentHeight);
        // Null in place of a configuration, because this change is the client's own and answers no
        // configure. Before the first configure this step is skipped, and OnConfigure hands the
        // frame the stored size.
        libdecor_frame_commit(window.Frame, state, nullptr);
        libdecor_state_free(state);
    }
    // ApplySize sets the viewport and tells the program; ShowBackground then commits the new size
    // for a window that has no EGL surface yet. The other way round, the background would go out
    // with the old viewport.
    ApplySize(window);
    ShowBackground(window);
}

void WaylandWindowSystem::ApplySize(Window& window) {
    // The buffer is the size on the desktop times the scale, rounded as the fractional-scale protocol
    // asks; a viewport shows it at that size. Without one the scale is a whole number, which the buffer
    // is a multiple of.
    const int width = core::BufferLength(window.ContentWidth, window.ScaleUnits);
    const int height = core::BufferLength(window.ContentHeight, window.ScaleUnits);
    if (window.EglWindow != nullptr) wl_egl_window_resize(window.EglWindow, width, height, 0, 0);
    if (window.Viewport != nullptr) {
        wp_viewport_set_destination(window.Viewport, window.ContentWidth, window.ContentHeight);
    } else {
        wl_surface_set_buffer_scale(window.Surface, window.ScaleUnits / core::ScaleUnit);
    }
    if (width == window.ClientWidth && height == window.ClientHeight) return;
    window.ClientWidth = width;
    window.ClientHeight = height;
    if (window.Configured) RenewSurfaceForNewSize(window);
    SendSize(window);
}

void WaylandWindowSystem::ShowBackground(Window& window) {
    if (window.EglSurface != EGL_NO_SURFACE || !window.Configured) return;
    const int width = core::BufferLength(window.ContentWidth, window.ScaleUnits);
    const int height = core::BufferLength(window.ContentHeight, window.ScaleUnits);
    if (!window.Background || window.Background->Width != width || window.Background->Height != height ||
        window.Background->Busy) {
        auto buffer = std::make_unique<PixelBuffer>();
        if (!buffer->Make(shm_, width, height)) return;
        window.Background = std::move(buffer);
    }
    window.Background->Busy = true;
    wl_surface_attach(window.Surface, window.Background->Buffer, 0, 0);
    wl_surface_damage_buffer(window.Surface, 0, 0, width, height);
    wl_surface_commit(window.Surface);
}

double WaylandWindowSystem::ScaleFor(HWND owner) const {
    return ScaleUnitsFor(owner) / static_cast<double>(core::ScaleUnit);
}

int WaylandWindowSystem::ScaleUnitsFor(HWND owner) const {
    if (Window* window = Find(owner)) return window->ScaleUnits;
    // A new window appears on an output the compositor chooses: the first one is the best guess.
    return outputs_.empty() ? core::ScaleUnit : ScaleUnitsOf(*outputs_.front());
}

int WaylandWindowSystem::ScaleUnitsOf(const Output& output) const {
    // A compositor that scales by fractions rounds wl_output's scale up (kwin tells 2 at 125 % and at
    // 150 %) and prefers the fraction for each surface only once it is there; the output's logical size
    // tells the fraction beforehand.
    if (fractionalScale_ != nullptr && viewporter_ != nullptr)
        return core::OutputScale(output.Width, output.Height, output.LogicalWidth, output.LogicalHeight, output.Scale);
    return output.Scale * core::ScaleUnit;
}

void WaylandWindowSystem::OnSurfaceEnter(Window& window, wl_output* output, bool entered) {
    if (entered) {
        window.Outputs.insert(output);
    } else {
        window.Outputs.erase(output);
    }
    UpdateScale(window);
}

void WaylandWindowSystem::OnPreferredScale(Window& window, int scale) {
    if (scale <= 0) return;
    // kwin tells a new toplevel 1 while it is on no output, then the output's fraction before the first
    // configure: the window's size on the desktop stays through both, and nothing is drawn at the first.
    window.PreferredScale = scale;
    UpdateScale(window);
}

void WaylandWindowSystem::UpdateScale(Window& window) {
    int scale = window.ScaleUnits;
    if (window.PreferredScale && window.Viewport != nullptr) {
        scale = *window.PreferredScale;
    } else {
        // The largest scale among the outputs it shows on, so that it is sharp on each.
        int largest = 0;
        for (const auto& output : outputs_) {
            if (window.Outputs.count(output->Proxy) != 0) largest = std::max(largest, ScaleUnitsOf(*output));
        }
        if (largest > 0) scale = largest;
    }
    if (scale == window.ScaleUnits) return;
    const int oldDpi = core::DotsPerInchAt(window.ScaleUnits);
    window.ScaleUnits = scale;
    window.Scale = scale / static_cast<double>(core::ScaleUnit);
    const int dpi = core::DotsPerInchAt(scale);
    if (dpi != oldDpi) Send(window, WM_DPICHANGED, static_cast<WPARAM>(dpi | (dpi << 16)), 0);
    // The window keeps its size on the desktop (its surface units); its pixels grow or shrink with the
    // scale. The compositor may tell the scale before the first configure: the frame fitted then is of
    // the size asked for, in surface units too.
    ApplySize(window);
    Send(window, WM_PAINT, 0, 0);
}

// On several outputs at once, the one announced first wins. A null window, or one on no output
// yet, gets the first output; null comes back only when there are none.
const Output* WaylandWindowSystem::OutputOf(const Window* window) const {
    for (const auto& output : outputs_) {
        if (window != nullptr && window->Outputs.count(output->Proxy) != 0) return output.get();
    }
    return outputs_.empty() ? nullptr : outputs_.front().get();
}

// There is no window to ask about, so the output of the first window in windows_ stands for the
// screen, or the first output before there are windows. Zero means no output is known.
int WaylandWindowSystem::ScreenWidth() {
    const Output* output = OutputOf(windows_.empty() ? nullptr : windows_.begin()->second.get());
    return output != nullptr ? output->Width : 0;
}

int WaylandWindowSystem::ScreenHeight() {
    const Output* output = OutputOf(windows_.empty() ? nullptr : windows_.begin()->second.get());
    return output != nullptr ? output->Height : 0;
}

int WaylandWindowSystem::ScreenPixelsPerInch() {
    // A compositor's scale says how many pixels of the output stand for one of 96 dots per inch.
    return core::DotsPerInchAt(ScaleUnitsFor(windows_.empty() ? nullptr : windows_.begin()->first));
}

void WaylandWindowSystem::SetSmoothScrolling(HWND handle, bool on) {
    if (Window* window = Find(handle)) window->SmoothScrolling = on;
}

// Only WindowPosition is refused, so a value added to Feature counts as supported until it gets a
// case here.
bool WaylandWindowSystem::Supports(Feature feature) {
    switch (feature) {
    // Wayland places every window itself and tells no client where.
    case Feature::WindowPosition: return false;
    }
    return true;
}

// The handler runs before Send returns and may destroy the window, which is why OnConfigure looks
// the handle up again after its WM_SYSCOMMAND. Without a sink the message is dropped.
void WaylandWindowSystem::Send(Window& window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (window.Sink == nullptr) return;
    Message message{msg, wParam, lParam, 0};
    window.Sink->HandleMessage(message);
}

// Sizes are client pixels. Fullscreen has no code of its own: such a window reports SIZE_RESTORED
// unless it is maximised as well.
void WaylandWindowSystem::SendSize(Window& window) {
    Send(window, WM_SIZE, window.Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
         MakePointLParam(window.ClientWidth, window.ClientHeight));
}

// Neither pointer is owned and scale is read anew at each ScaleOf, so both must stay valid until
// RemoveTarget. Adding a surface again replaces its entry.
void WaylandWindowSystem::AddTarget(wl_surface* surface, InputTarget* target, double* scale) {
    targets_[surface] = Target{target, scale};
}

void WaylandWindowSystem::RemoveTarget(wl_surface* surface) {
    // Called while the surface is still in targets_, so the seat lets go of it before lookups
    // start to return null.
    if (seat_) seat_->Forget(surface);
    targets_.erase(surface);
}

// Null for a surface that was not registered. Input can name such a one: the frame parts drawn by
// libdecor belong to the same client.
InputTarget* WaylandWindowSystem::TargetOf(wl_surface* surface) {
    auto found = targets_.find(surface);
    return found == targets_.end() ? nullptr : found->second.Input;
}

double WaylandWindowSystem::ScaleOf(wl_surface* surface) {
    auto found = targets_.find(surface);
    return found == targets_.end() ? 1.0 : *found->second.Scale;
}

}  // namespace winsys::wayland
