// The compositor's seat: its pointer and keyboard turned into our events for the surface they are on.
// Keys go through xkbcommon with the compositor's keymap; repeat is made here, from repeat_info, as
// Wayland leaves it to the client. A compositor without a seat, or a seat without either device, is
// fine: those events just never come.
#pragma once

#include "Surfaces.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>
#include <string>

struct wl_cursor_theme;
struct zwp_pointer_gestures_v1;
struct zwp_pointer_gesture_pinch_v1;

namespace winsys::wayland {

class Seat {
public:
    Seat(SeatHost& host, wl_seat* seat, std::uint32_t version, wl_compositor* compositor, wl_shm* shm,
         zwp_pointer_gestures_v1* gestures);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    // The surface is going away: nothing is sent to it any more.
    void Forget(wl_surface* surface);
    // MK_* of the buttons held now, and of Shift and Ctrl.
    unsigned HeldFlags() const;
    wl_seat* Proxy() const { return seat_; }

private:
    friend struct SeatListeners;

    void OnCapabilities(std::uint32_t capabilities);
    void OnKeymap(std::uint32_t format, int fd, std::uint32_t size);
    void OnKey(std::uint32_t time, std::uint32_t key, bool press);
    void OnModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    void OnRepeatInfo(std::int32_t rate, std::int32_t delay);
    void OnKeyboardLeave();
    void OnPointerEnter(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    void OnPointerLeave(wl_surface* surface);
    void OnMotion(std::uint32_t time, wl_fixed_t x, wl_fixed_t y);
    void OnButton(std::uint32_t time, std::uint32_t button, bool press);
    void OnAxis(std::uint32_t time, std::uint32_t axis, wl_fixed_t value);
    void OnAxisNotches(std::uint32_t axis, double notches);
    void OnFrame();
    void OnPinch(double scale);

    // The keymap compiled, on the first key or modifier that needs it.
    bool Compile();
    KeyEvent MakeKeyEvent(std::uint32_t keycode, bool press) const;
    bool ModifierActive(const char* name) const;
    PointerEvent MakePointerEvent(PointerEvent::Kind kind) const;
    void SendPointer(const PointerEvent& event);
    void StartRepeat(std::uint32_t keycode);
    void StopRepeat();
    void Repeat();
    void SetCursor(std::uint32_t serial);

    SeatHost& host_;
    wl_seat* seat_;
    std::uint32_t version_;
    wl_compositor* compositor_;
    wl_shm* shm_;
    zwp_pointer_gestures_v1* gestures_;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    zwp_pointer_gesture_pinch_v1* pinch_ = nullptr;
    double pinchScale_ = 1;

    xkb_context* xkb_ = nullptr;
    std::string keymapText_;  // the compositor's keymap, not compiled yet
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    wl_surface* keyboardFocus_ = nullptr;

    wl_surface* pointerFocus_ = nullptr;
    double pointerX_ = 0, pointerY_ = 0;  // surface coordinates
    unsigned buttons_ = 0;                // MK_* of the buttons held
    // One frame's scroll, delivered at its end.
    struct {
        bool Any = false;
        std::uint32_t TimeMs = 0;
        double Vertical = 0, Horizontal = 0;            // in notches from the axes' values
        double VerticalSteps = 0, HorizontalSteps = 0;  // in notches of a wheel (discrete, value120)
        bool Discrete = false;
    } scroll_;

    wl_cursor_theme* cursorTheme_ = nullptr;
    wl_surface* cursorSurface_ = nullptr;
    int cursorScale_ = 0;

    std::int32_t repeatRate_ = 25;  // keys a second; 0: no repeat
    std::int32_t repeatDelay_ = 600;
    std::optional<std::uint32_t> repeatingKey_;
    std::uint32_t repeatTimer_ = 0;
    bool repeatStarted_ = false;
};

}  // namespace winsys::wayland
