// What the seat hands its events to: each surface of ours with input (a window's, a message box's)
// has a target, found by the window system that made it.
#pragma once

#include <cstdint>
#include <functional>

struct wl_surface;

namespace winsys::wayland {

// A key event, named as the key table names keys.
struct KeyEvent {
    unsigned Keycode = 0;           // xkbcommon's (the X numbering, evdev + 8)
    unsigned long Level0 = 0;       // the keysym of its first level in the layout in use
    unsigned long Active = 0;       // the keysym that names it (the keypad's digit under NumLock)
    unsigned long FirstLayout = 0;  // its first level's keysym in the first layout
    bool Press = false;
    bool Repeat = false;
    bool Shift = false, Ctrl = false, Alt = false, AltGr = false;  // held before the event
};

// A pointer event in the surface's buffer pixels.
struct PointerEvent {
    enum class Kind { Enter, Leave, Motion, Button, Axis } What = Kind::Motion;
    std::uint32_t TimeMs = 0;
    int X = 0;
    int Y = 0;
    unsigned Button = 0;  // 1 left, 2 middle, 3 right, 0 for others
    bool Press = false;
    // Axis: the scroll of one frame, in notches (positive down and right), and whether it came in
    // whole notches of a wheel.
    double Vertical = 0;
    double Horizontal = 0;
    bool Discrete = false;
    double Pinch = 1;      // the spread's change of a pinch update (above 1: fingers apart)
    unsigned Buttons = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON held before the event
    bool Shift = false, Ctrl = false;
};

class InputTarget {
public:
    virtual void OnKey(const KeyEvent& event) = 0;
    virtual void OnPointer(const PointerEvent& event) = 0;

protected:
    ~InputTarget() = default;
};

// What the seat asks of the window system it serves.
class SeatHost {
public:
    // The target of a surface of ours, null for any other (a decoration's).
    virtual InputTarget* TargetOf(wl_surface* surface) = 0;
    // Buffer pixels per surface coordinate of a surface of ours (1 for any other).
    virtual double ScaleOf(wl_surface* surface) = 0;
    // Timers on the loop's schedule, for key repeat.
    virtual std::uint32_t SetRepeatTimer(unsigned intervalMs, std::function<void()> tick) = 0;
    virtual void KillRepeatTimer(std::uint32_t timer) = 0;

protected:
    ~SeatHost() = default;
};

}  // namespace winsys::wayland
