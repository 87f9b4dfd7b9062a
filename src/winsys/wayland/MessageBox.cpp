// The modal message box: a second toplevel, its frame's parent the owner's, drawn by the client into
// shared-memory buffers and run in a modal loop that keeps the program's timers and painting going.
// Wayland leaves modality to the client: the owner's input is dropped and its frame's buttons are taken
// away while the box is up. Where the box appears is the compositor's choice.
#include "BoxPainter.h"
#include "PixelBuffer.h"
#include "Keysyms.h"
#include "MessageBoxLayout.h"
#include "WaylandWindowSystem.h"

#include <libdecor.h>

#include <cmath>
#include <cstring>

namespace winsys::wayland {

namespace {

constexpr const char* ButtonLabel = "OK";
constexpr UINT IconMask = 0xF0;

BoxIcon IconOfStyle(UINT type) {
    switch (type & IconMask) {
    case MB_ICONINFORMATION: return BoxIcon::Information;
    case MB_ICONERROR: return BoxIcon::Error;
    default: return BoxIcon::Absent;
    }
}

bool IsActivationKey(unsigned long keysym) {
    namespace k = core::keysym;
    return keysym == k::Key_Return || keysym == k::Key_KP_Enter || keysym == k::Key_space || keysym == k::Key_Escape;
}

class ModalBox final : public InputTarget {
public:
    ModalBox(WaylandWindowSystem& system, HWND owner, const std::string& text, const std::string& caption, UINT type)
        : system_(system),
          owner_(owner),
          scale_(std::max(1.0, std::ceil(system.ScaleFor(owner)))),
          painter_(static_cast<int>(96 * scale_)),
          lines_(core::SplitLines(text)),
          icon_(IconOfStyle(type)),
          layout_(core::LayOutMessageBox(painter_.Measure(lines_, ButtonLabel), icon_ != BoxIcon::Absent,
                                         static_cast<int>(96 * scale_))),
          caption_(caption) {}

    ~ModalBox() {
        if (frame_ != nullptr) libdecor_frame_unref(frame_);
        if (surface_ != nullptr) {
            system_.RemoveTarget(surface_);
            wl_surface_destroy(surface_);
        }
        system_.Flush();
    }
    ModalBox(const ModalBox&) = delete;
    ModalBox& operator=(const ModalBox&) = delete;

    void Run() {
        if (system_.Decor() == nullptr) return;
        surface_ = wl_compositor_create_surface(system_.Compositor());
        wl_surface_set_buffer_scale(surface_, static_cast<int>(scale_));
        system_.AddTarget(surface_, this, &scale_);
        frame_ = libdecor_decorate(system_.Decor(), surface_, &Interface, this);
        libdecor_frame_set_title(frame_, caption_.c_str());
        libdecor_frame_set_app_id(frame_, program_invocation_short_name);
        if (libdecor_frame* owner = system_.FrameOf(owner_)) libdecor_frame_set_parent(frame_, owner);
        // Of one size, as a classic box: neither resized nor maximised, nor closed but through OK.
        const int width = Units(layout_.Width);
        const int height = Units(layout_.Height);
        libdecor_frame_set_min_content_size(frame_, width, height);
        libdecor_frame_set_max_content_size(frame_, width, height);
        libdecor_frame_unset_capabilities(
            frame_, static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN |
                                                       LIBDECOR_ACTION_MINIMIZE));
        libdecor_frame_map(frame_);
        system_.RunModal(this, owner_, [this] { return closed_; });
    }

    void OnKey(const KeyEvent& event) override {
        // The button goes down with its key and fires when the key comes up, so that the release does
        // not land on the owner once the box is gone.
        if (event.Press && !event.Repeat && IsActivationKey(event.Level0)) {
            keyHeld_ = event.Keycode;
            ShowPressed(true);
        } else if (!event.Press && keyHeld_ != 0 && event.Keycode == keyHeld_) {
            // A key held down since before the box showed is not an answer to it.
            closed_ = true;
        }
    }

    void OnPointer(const PointerEvent& event) override {
        const bool onButton = layout_.Button.Contains(event.X, event.Y);
        switch (event.What) {
        case PointerEvent::Kind::Button:
            if (event.Button != 1) break;
            if (event.Press && onButton) {
                mouseHeld_ = true;
                ShowPressed(true);
            } else if (!event.Press && mouseHeld_) {
                // A click counts where it both starts and ends on the button.
                mouseHeld_ = false;
                ShowPressed(false);
                closed_ = onButton;
            }
            break;
        case PointerEvent::Kind::Motion:
            if (mouseHeld_) ShowPressed(onButton);
            break;
        default: break;
        }
    }

private:
    static ModalBox& Of(void* data) { return *static_cast<ModalBox*>(data); }
    static void Configure(libdecor_frame*, libdecor_configuration* configuration, void* data) {
        Of(data).OnConfigure(configuration);
    }
    // Closing the box through its frame answers it as OK does.
    static void Close(libdecor_frame*, void* data) { Of(data).closed_ = true; }
    static void Commit(libdecor_frame*, void* data) {
        if (Of(data).configured_) wl_surface_commit(Of(data).surface_);
    }
    static void DismissPopup(libdecor_frame*, const char*, void*) {}
    static inline libdecor_frame_interface Interface{Configure, Close, Commit, DismissPopup, {}, {}, {},
                                                     {},        {},    {},     {},           {}, {}, {}};

    int Units(int pixels) const { return static_cast<int>(std::ceil(pixels / scale_)); }

    void OnConfigure(libdecor_configuration* configuration) {
        libdecor_state* state = libdecor_state_new(Units(layout_.Width), Units(layout_.Height));
        libdecor_frame_commit(frame_, state, configuration);
        libdecor_state_free(state);
        configured_ = true;
        Paint();
    }

    void ShowPressed(bool pressed) {
        if (pressed == pressed_) return;
        pressed_ = pressed;
        Paint();
    }

    void Paint() {
        if (!configured_) return;
        const int width = Units(layout_.Width) * static_cast<int>(scale_);
        const int height = Units(layout_.Height) * static_cast<int>(scale_);
        // A buffer the compositor still reads is not drawn over: the other one is.
        PixelBuffer& buffer = buffers_[buffers_[0].Busy ? 1 : 0];
        if (buffer.Busy) return;
        if (buffer.Buffer == nullptr && !buffer.Make(system_.Shm(), width, height)) return;
        painter_.Paint(buffer.Pixels, width, height, width, layout_, lines_, ButtonLabel, icon_, pressed_);
        buffer.Busy = true;
        wl_surface_attach(surface_, buffer.Buffer, 0, 0);
        wl_surface_damage_buffer(surface_, 0, 0, width, height);
        wl_surface_commit(surface_);
        system_.Flush();
    }

    WaylandWindowSystem& system_;
    HWND owner_;
    double scale_;
    BoxPainter painter_;
    std::vector<std::string> lines_;
    BoxIcon icon_;
    core::BoxLayout layout_;
    std::string caption_;
    wl_surface* surface_ = nullptr;
    libdecor_frame* frame_ = nullptr;
    PixelBuffer buffers_[2];
    bool configured_ = false;
    bool pressed_ = false;
    bool mouseHeld_ = false;
    unsigned keyHeld_ = 0;
    bool closed_ = false;
};

}  // namespace

int WaylandWindowSystem::MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    ModalBox box(*this, Find(owner) != nullptr ? owner : nullptr, text != nullptr ? text : "",
                 caption != nullptr ? caption : "", type);
    box.Run();
    return IDOK;
}

}  // namespace winsys::wayland
