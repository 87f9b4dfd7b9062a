/*
 * Turns the events of a Wayland seat into key and pointer events for the window under the focus.
 * Each device is made and dropped as the seat's capabilities change, and its events go to the
 * target that the host finds for the focused surface; a surface without a target, such as a
 * decoration, gets none. The keyboard's modifiers live in one xkb state, which the pointer's
 * events read as well. Key repeat is the client's work in Wayland and runs on the host's timers,
 * while scrolling is summed up until the pointer's frame event closes the group.
 */
#include "Seat.h"

#include "Keysyms.h"
#include "KeyTranslation.h"
#include "kadrix/winsys/Messages.h"

#include "pointer-gestures-unstable-v1-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>

#include <cmath>
#include <cstring>
#include <linux/input-event-codes.h>

namespace winsys::wayland {

namespace {

// A wheel's notch is 10 units of an axis in the compositors of the field (weston, mutter, wlroots);
// continuous scrolling (a touchpad's) is measured in the same units.
constexpr double AxisUnitsPerNotch = 10;

}  // namespace

// The listeners, as plain functions over the seat.
struct SeatListeners {
    static Seat& Of(void* data) { return *static_cast<Seat*>(data); }

    static void Capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
        Of(data).OnCapabilities(capabilities);
    }
    static void Name(void*, wl_seat*, const char*) {}

    static void Enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        Of(data).OnPointerEnter(serial, surface, x, y);
    }
    static void Leave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) { Of(data).OnPointerLeave(surface); }
    static void Motion(void* data, wl_pointer*, std::uint32_t time, wl_fixed_t x, wl_fixed_t y) {
        Of(data).OnMotion(time, x, y);
    }
    static void Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t time, std::uint32_t button,
                       std::uint32_t state) {
        Of(data).OnButton(time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    }
    static void Axis(void* data, wl_pointer*, std::uint32_t time, std::uint32_t axis, wl_fixed_t value) {
        Of(data).OnAxis(time, axis, value);
    }
    static void Frame(void* data, wl_pointer*) { Of(data).OnFrame(); }
    static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
    static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void AxisDiscrete(void* data, wl_pointer*, std::uint32_t axis, std::int32_t discrete) {
        Of(data).OnAxisNotches(axis, discrete);
    }
    static void AxisValue120(void* data, wl_pointer*, std::uint32_t axis, std::int32_t value120) {
        // The value counts 120 to a notch, so a high-resolution wheel's 30 is a quarter of one.
        Of(data).OnAxisNotches(axis, value120 / 120.0);
    }

    static void Keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
        Of(data).OnKeymap(format, fd, size);
    }
    static void KeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
        // The array of keys already down is passed over: they bring no press and start no repeat.
        Of(data).keyboardFocus_ = surface;
    }
    static void KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) { Of(data).OnKeyboardLeave(); }
    static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t time, std::uint32_t key,
                    std::uint32_t state) {
        Of(data).OnKey(time, key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                          std::uint32_t locked, std::uint32_t group) {
        Of(data).OnModifiers(depressed, latched, locked, group);
    }
    static void RepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
        Of(data).OnRepeatInfo(rate, delay);
    }

    static void PinchBegin(void* data, zwp_pointer_gesture_pinch_v1*, std::uint32_t, std::uint32_t, wl_surface*,
                           std::uint32_t) {
        // The updates give the scale relative to the gesture's start, so each gesture counts from
        // 1 again.
        Of(data).pinchScale_ = 1;
    }
    static void PinchUpdate(void* data, zwp_pointer_gesture_pinch_v1*, std::uint32_t, wl_fixed_t, wl_fixed_t,
                            wl_fixed_t scale, wl_fixed_t) {
        Of(data).OnPinch(wl_fixed_to_double(scale));
    }
    static void PinchEnd(void*, zwp_pointer_gesture_pinch_v1*, std::uint32_t, std::uint32_t, std::int32_t) {}

    static constexpr wl_seat_listener SeatListener{Capabilities, Name};
    // The functions stand in the protocol's order of events, by which libwayland calls them.
    static constexpr wl_pointer_listener PointerListener{Enter, Leave,      Motion,   Button,       Axis,
                                                         Frame, AxisSource, AxisStop, AxisDiscrete, AxisValue120};
    static constexpr wl_keyboard_listener KeyboardListener{Keymap, KeyboardEnter, KeyboardLeave,
                                                           Key,    Modifiers,     RepeatInfo};
    static constexpr zwp_pointer_gesture_pinch_v1_listener PinchListener{PinchBegin, PinchUpdate, PinchEnd};
};

Seat::Seat(SeatHost& host, wl_seat* seat, std::uint32_t version, wl_compositor* compositor, wl_shm* shm,
           zwp_pointer_gestures_v1* gestures)
    : host_(host),
      seat_(seat),
      version_(version),
      compositor_(compositor),
      shm_(shm),
      gestures_(gestures),
      xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    // The pointer and the keyboard are not made here but in OnCapabilities, once the seat has told
    // what it has.
    wl_seat_add_listener(seat_, &SeatListeners::SeatListener, this);
}

Seat::~Seat() {
    // The timer's callback holds this, so it goes first, while the host can still be asked to kill
    // it.
    StopRepeat();
    if (pinch_ != nullptr) zwp_pointer_gesture_pinch_v1_destroy(pinch_);
    if (pointer_ != nullptr) wl_pointer_destroy(pointer_);
    if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
    if (cursorSurface_ != nullptr) wl_surface_destroy(cursorSurface_);
    if (cursorTheme_ != nullptr) wl_cursor_theme_destroy(cursorTheme_);
    if (state_ != nullptr) xkb_state_unref(state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    if (xkb_ != nullptr) xkb_context_unref(xkb_);
    wl_seat_destroy(seat_);
}

// To be called while the surface goes away: a focus left on it would have later events and repeats
// looked up by a dead pointer.
void Seat::Forget(wl_surface* surface) {
    if (pointerFocus_ == surface) pointerFocus_ = nullptr;
    if (keyboardFocus_ == surface) {
        keyboardFocus_ = nullptr;
        StopRepeat();
    }
}

// The event carries the whole set of capabilities, not a change, so it is compared with the
// devices held: one is made where it is newly there and destroyed where it is gone. The same set
// told twice does nothing.
void Seat::OnCapabilities(std::uint32_t capabilities) {
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (pointer && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &SeatListeners::PointerListener, this);
        if (gestures_ != nullptr) {
            pinch_ = zwp_pointer_gestures_v1_get_pinch_gesture(gestures_, pointer_);
            zwp_pointer_gesture_pinch_v1_add_listener(pinch_, &SeatListeners::PinchListener, this);
        }
    } else if (!pointer && pointer_ != nullptr) {
        if (pinch_ != nullptr) zwp_pointer_gesture_pinch_v1_destroy(pinch_);
        pinch_ = nullptr;
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        pointerFocus_ = nullptr;
        // No release will come from a pointer that is gone; a button left set here would seem held
        // when the next one appears.
        buttons_ = 0;
    }
    if (keyboard && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &SeatListeners::KeyboardListener, this);
    } else if (!keyboard && keyboard_ != nullptr) {
        StopRepeat();
        wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
        keyboardFocus_ = nullptr;
    }
}

// Keys.

void Seat::OnKeymap(std::uint32_t format, int fd, std::uint32_t size) {
    // The descriptor is ours from the moment the event comes, so each way out closes it.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || xkb_ == nullptr) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid without its descriptor.
    close(fd);
    if (text == MAP_FAILED) return;
    // Compiling a keymap takes milliseconds, and the compositor sends it while the program starts:
    // it is compiled when the first key or modifier comes, after the window is up.
    keymapText_.assign(static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size));
    munmap(text, size);
    // The old keymap goes at once, though the new one is compiled later. In between,
    // ModifierActive answers false and Compile knows by the null keymap_ that there is work to do.
    if (state_ != nullptr) xkb_state_unref(state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    state_ = nullptr;
    keymap_ = nullptr;
}

// Compiles the text kept by OnKeymap on first need; later calls return at once. The text is
// dropped whatever the outcome, so a keymap that does not compile is not tried again with each
// key.
bool Seat::Compile() {
    if (keymap_ != nullptr) return true;
    if (keymapText_.empty()) return false;
    keymap_ =
        xkb_keymap_new_from_string(xkb_, keymapText_.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    keymapText_.clear();
    if (keymap_ == nullptr) return false;
    state_ = xkb_state_new(keymap_);
    return state_ != nullptr;
}

void Seat::OnModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    // The compositor's masks are the one source of the modifiers: key events do not change the
    // state. The group goes in as the locked layout, with the depressed and latched layouts left
    // at 0.
    if (Compile()) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

// The rate is in keys a second and the delay in milliseconds. A rate of 0 turns repeat off, and
// stopping here also keeps Repeat from dividing by it.
void Seat::OnRepeatInfo(std::int32_t rate, std::int32_t delay) {
    repeatRate_ = rate;
    repeatDelay_ = delay;
    if (rate <= 0) StopRepeat();
}

void Seat::OnKeyboardLeave() {
    // The release of a held key will go to another surface, so the repeat would otherwise run on
    // without end.
    StopRepeat();
    keyboardFocus_ = nullptr;
}

bool Seat::ModifierActive(const char* name) const {
    // xkbcommon answers 1 for active, 0 for not and -1 for a name the keymap does not have, hence
    // the comparison.
    return state_ != nullptr && xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
}

namespace {

// Takes the first symbol where a level has several, and 0, xkbcommon's NoSymbol, where it has
// none.
unsigned long FirstKeysym(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t layout,
                          xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, level, &syms);
    return count > 0 ? syms[0] : 0;
}

}  // namespace

KeyEvent Seat::MakeKeyEvent(std::uint32_t keycode, bool press) const {
    KeyEvent event;
    event.Keycode = keycode;
    event.Press = press;
    // Without a keymap the event still goes out, with its keycode and press alone.
    if (state_ == nullptr) return event;
    // Named after the unshifted symbol, in the layout in use and in the first one (the keypad's after
    // its digit where NumLock is on), else after the key's place, as X keys are.
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    event.Level0 = FirstKeysym(keymap_, keycode, layout, 0);
    event.Shift = ModifierActive(XKB_MOD_NAME_SHIFT);
    event.Ctrl = ModifierActive(XKB_MOD_NAME_CTRL);
    event.Alt = ModifierActive(XKB_MOD_NAME_ALT);
    // The usual keymaps have KP_Home on level 0 of the keypad's 7 and KP_7 on level 1; both go in,
    // with NumLock and Shift, for the choice between them.
    event.Active = core::KeypadAwareKeysym(event.Level0, FirstKeysym(keymap_, keycode, layout, 1),
                                           ModifierActive(XKB_MOD_NAME_NUM), event.Shift);
    // With a US layout first and a Russian one in use, the C key has Cyrillic_es in Level0 and c
    // here.
    event.FirstLayout = FirstKeysym(keymap_, keycode, 0, 0);
    // AltGr is ISO_Level3_Shift, which the usual keymaps put on Mod5.
    const bool altGrKey =
        event.Level0 == core::keysym::Key_ISO_Level3_Shift || event.Level0 == core::keysym::Key_Mode_switch;
    // The state changes with the modifiers event, not with the key, so at AltGr's own press Mod5
    // may not be set yet; the key itself then counts.
    event.AltGr = ModifierActive("Mod5") || (press && altGrKey);
    return event;
}

// Enter, for one, is 28 in evdev and so 36 here. The latest key pressed is the one that repeats:
// with A held and then B, B repeats, the release of A changes nothing, and the release of B ends
// the repeat without going back to A.
void Seat::OnKey(std::uint32_t, std::uint32_t key, bool press) {
    // The keycodes of Wayland are evdev's; xkbcommon's (and X's) are those plus 8.
    const std::uint32_t keycode = key + 8;
    // Here as well as in OnModifiers, since a key may be the first to need the keymap.
    Compile();
    if (press) {
        StartRepeat(keycode);
    } else if (repeatingKey_ == keycode) {
        StopRepeat();
    }
    InputTarget* target = host_.TargetOf(keyboardFocus_);
    if (target != nullptr) target->OnKey(MakeKeyEvent(keycode, press));
}

// Stops the old repeat before it looks at the new key, so pressing one that does not repeat, such
// as Shift, also ends the repeat of the key before it.
void Seat::StartRepeat(std::uint32_t keycode) {
    StopRepeat();
    if (repeatRate_ <= 0 || keymap_ == nullptr || !xkb_keymap_key_repeats(keymap_, keycode)) return;
    repeatingKey_ = keycode;
    repeatStarted_ = false;
    repeatTimer_ = host_.SetRepeatTimer(static_cast<unsigned>(std::max(1, repeatDelay_)), [this] { Repeat(); });
}

// May be called with nothing repeating: a timer id of 0 stands for none.
void Seat::StopRepeat() {
    if (repeatTimer_ != 0) host_.KillRepeatTimer(repeatTimer_);
    repeatTimer_ = 0;
    repeatingKey_.reset();
}

// Serves both phases. The first tick ends the delay and trades its timer for one at the rate, 40
// ms for 25 keys a second; the later ticks leave that timer running. Above 1000 a second the
// division gives 0, which is raised to 1.
void Seat::Repeat() {
    if (!repeatingKey_) return;
    const std::uint32_t keycode = *repeatingKey_;
    if (!repeatStarted_) {
        // After the delay, the rate.
        repeatStarted_ = true;
        host_.KillRepeatTimer(repeatTimer_);
        repeatTimer_ =
            host_.SetRepeatTimer(static_cast<unsigned>(std::max(1, 1000 / repeatRate_)), [this] { Repeat(); });
    }
    // Looked up at each tick, as the focus may have changed since the press. The event is built
    // anew too, so Shift pressed or let go meanwhile shows in it.
    InputTarget* target = host_.TargetOf(keyboardFocus_);
    if (target == nullptr) return;
    KeyEvent event = MakeKeyEvent(keycode, true);
    event.Repeat = true;
    target->OnKey(event);
}

// The pointer.

unsigned Seat::HeldFlags() const {
    // buttons_ already holds MK_ flags, so the modifiers' flags are simply added to it.
    unsigned flags = buttons_;
    if (ModifierActive(XKB_MOD_NAME_SHIFT)) flags |= MK_SHIFT;
    if (ModifierActive(XKB_MOD_NAME_CTRL)) flags |= MK_CONTROL;
    return flags;
}

// Fills in what the pointer's events share, from the last position, the buttons and the modifiers.
// The position comes in surface units and leaves in pixels: 10.5 at a scale of 1.5 is 15.75, so
// 15. Rounding is downwards, so that -0.5, just outside during a drag, becomes -1 and not 0.
PointerEvent Seat::MakePointerEvent(PointerEvent::Kind kind) const {
    PointerEvent event;
    event.What = kind;
    const double scale = host_.ScaleOf(pointerFocus_);
    event.X = static_cast<int>(std::floor(pointerX_ * scale));
    event.Y = static_cast<int>(std::floor(pointerY_ * scale));
    event.Buttons = buttons_;
    event.Shift = ModifierActive(XKB_MOD_NAME_SHIFT);
    event.Ctrl = ModifierActive(XKB_MOD_NAME_CTRL);
    return event;
}

void Seat::SendPointer(const PointerEvent& event) {
    InputTarget* target = host_.TargetOf(pointerFocus_);
    if (target != nullptr) target->OnPointer(event);
}

void Seat::SetCursor(std::uint32_t serial) {
    // Without a cursor of its own, a surface shows whatever the pointer showed last (a frame's resize
    // arrow): the theme's arrow, at the surface's scale.
    const int scale = std::max(1, static_cast<int>(std::ceil(host_.ScaleOf(pointerFocus_))));
    // The theme is loaded anew only when the scale changes. A scale of 1.5 is rounded up to 2: the
    // images are asked for at 48 pixels and shown at a buffer scale of 2, which keeps the arrow at
    // 24 units.
    if (cursorTheme_ == nullptr || cursorScale_ != scale) {
        if (cursorTheme_ != nullptr) wl_cursor_theme_destroy(cursorTheme_);
        cursorTheme_ = wl_cursor_theme_load(nullptr, 24 * scale, shm_);
        cursorScale_ = scale;
    }
    wl_cursor* cursor = cursorTheme_ != nullptr ? wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr") : nullptr;
    if (cursor == nullptr || cursor->image_count == 0) {
        // A null surface hides the pointer's image.
        wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
        return;
    }
    wl_cursor_image* image = cursor->images[0];
    // The buffer belongs to the theme and is not to be destroyed here.
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (cursorSurface_ == nullptr) cursorSurface_ = wl_compositor_create_surface(compositor_);
    wl_surface_set_buffer_scale(cursorSurface_, scale);
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage(cursorSurface_, 0, 0, static_cast<std::int32_t>(image->width),
                      static_cast<std::int32_t>(image->height));
    wl_surface_commit(cursorSurface_);
    // The hotspot is wanted in surface units while the image has it in pixels: 8 at scale 2 is 4.
    // The serial must be that of the enter, or the compositor ignores the request.
    wl_pointer_set_cursor(pointer_, serial, cursorSurface_, static_cast<std::int32_t>(image->hotspot_x) / scale,
                          static_cast<std::int32_t>(image->hotspot_y) / scale);
}

void Seat::OnPointerEnter(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    // Set before anything else, since the scale, the cursor and the event's target are all found
    // through it. A decoration is kept as the focus as well, so that its motion finds no target
    // instead of reaching the window left before.
    pointerFocus_ = surface;
    pointerX_ = wl_fixed_to_double(x);
    pointerY_ = wl_fixed_to_double(y);
    if (host_.TargetOf(surface) == nullptr) return;  // a decoration, whose cursor libdecor sets
    SetCursor(serial);
    SendPointer(MakePointerEvent(PointerEvent::Kind::Enter));
}

void Seat::OnPointerLeave(wl_surface* surface) {
    // Sent before the focus is cleared, because SendPointer finds the target by it. After a Forget
    // the surfaces differ and nothing is sent.
    if (surface == pointerFocus_) SendPointer(MakePointerEvent(PointerEvent::Kind::Leave));
    pointerFocus_ = nullptr;
}

void Seat::OnMotion(std::uint32_t time, wl_fixed_t x, wl_fixed_t y) {
    pointerX_ = wl_fixed_to_double(x);
    pointerY_ = wl_fixed_to_double(y);
    PointerEvent event = MakePointerEvent(PointerEvent::Kind::Motion);
    event.TimeMs = time;
    SendPointer(event);
}

// The event is made before buttons_ changes, so its Buttons are those held just before. Left
// pressed while right is held carries MK_RBUTTON alone; left released again carries both. A button
// other than these three goes out as number 0 and leaves the flags as they are.
void Seat::OnButton(std::uint32_t time, std::uint32_t button, bool press) {
    unsigned number = 0;
    WPARAM flag = 0;
    switch (button) {
    case BTN_LEFT: number = 1, flag = MK_LBUTTON; break;
    case BTN_MIDDLE: number = 2, flag = MK_MBUTTON; break;
    case BTN_RIGHT: number = 3, flag = MK_RBUTTON; break;
    default: break;
    }
    PointerEvent event = MakePointerEvent(PointerEvent::Kind::Button);
    event.TimeMs = time;
    event.Button = number;
    event.Press = press;
    if (press) {
        buttons_ |= flag;
    } else {
        buttons_ &= ~flag;
    }
    SendPointer(event);
}

void Seat::OnAxis(std::uint32_t time, std::uint32_t axis, wl_fixed_t value) {
    scroll_.Any = true;
    scroll_.TimeMs = time;
    // 15 units make 1.5 notches. They are added up, as a frame may hold several axis events, one
    // for each direction for instance.
    const double notches = wl_fixed_to_double(value) / AxisUnitsPerNotch;
    (axis == WL_POINTER_AXIS_VERTICAL_SCROLL ? scroll_.Vertical : scroll_.Horizontal) += notches;
    // Before version 5 a seat sends no frames: each axis event stands alone.
    if (version_ < WL_POINTER_FRAME_SINCE_VERSION) OnFrame();
}

// Reached from axis_discrete or, from version 8 of the seat on, from axis_value120 in its place,
// so a step is not counted twice.
void Seat::OnAxisNotches(std::uint32_t axis, double notches) {
    scroll_.Any = true;
    scroll_.Discrete = true;
    (axis == WL_POINTER_AXIS_VERTICAL_SCROLL ? scroll_.VerticalSteps : scroll_.HorizontalSteps) += notches;
}

void Seat::OnFrame() {
    // Frames close groups of motion and buttons too, which have already been sent.
    if (!scroll_.Any) return;
    PointerEvent event = MakePointerEvent(PointerEvent::Kind::Axis);
    event.TimeMs = scroll_.TimeMs;
    event.Discrete = scroll_.Discrete;
    // A wheel's notches are told as such; the axis values of the same frame say the same in units.
    event.Vertical = scroll_.Discrete ? scroll_.VerticalSteps : scroll_.Vertical;
    event.Horizontal = scroll_.Discrete ? scroll_.HorizontalSteps : scroll_.Horizontal;
    // A wheel's notch that came as 10 units and 1 step has gone into the event as 1, not 2. The
    // sums are cleared before the event is sent, so the next frame starts from nothing.
    scroll_ = {};
    SendPointer(event);
}

void Seat::OnPinch(double scale) {
    if (!std::isfinite(scale) || scale <= 0) return;
    PointerEvent event = MakePointerEvent(PointerEvent::Kind::Axis);
    event.Pinch = scale / pinchScale_;
    pinchScale_ = scale;
    SendPointer(event);
}

}  // namespace winsys::wayland
