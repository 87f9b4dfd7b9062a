#include "XInputScrolling.h"

#include "ErrorHandling.h"
#include "InputLibrary.h"
#include "PointerTranslation.h"

#include <X11/extensions/XInput2.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace winsys::x11 {

namespace {

bool MaskIsSet(const unsigned char* mask, int length, int bit) {
    return bit >> 3 < length && (mask[bit >> 3] & (1 << (bit & 7))) != 0;
}

void SetMask(unsigned char* mask, int bit) { mask[bit >> 3] |= static_cast<unsigned char>(1 << (bit & 7)); }

// The core state of an XI 2 event: its effective modifiers and the buttons held before it.
unsigned CoreState(const XIModifierState& mods, const XIButtonState& buttons) {
    unsigned state = static_cast<unsigned>(mods.effective) & 0xFF;
    for (int button = 1; button <= 5; ++button)
        if (MaskIsSet(buttons.mask, buttons.mask_len, button)) state |= Button1Mask << (button - 1);
    return state;
}

// The valuators an event sets, as (number, value): the values array holds only the set ones, in order.
std::vector<std::pair<int, double>> SetValuators(const XIValuatorState& valuators) {
    std::vector<std::pair<int, double>> set;
    int next = 0;
    for (int number = 0; number < valuators.mask_len * 8; ++number)
        if (MaskIsSet(valuators.mask, valuators.mask_len, number)) set.emplace_back(number, valuators.values[next++]);
    return set;
}

XEvent CoreEvent(Display* display, const XIDeviceEvent& event, int type, unsigned state) {
    XEvent core{};
    // The fields of a motion and of a button event are the same up to the last ones.
    XButtonEvent& button = core.xbutton;
    button.type = type;
    button.serial = event.serial;
    button.send_event = event.send_event;
    button.display = display;
    button.window = event.event;
    button.root = event.root;
    button.subwindow = event.child;
    button.time = event.time;
    button.x = static_cast<int>(std::floor(event.event_x));
    button.y = static_cast<int>(std::floor(event.event_y));
    button.x_root = static_cast<int>(std::floor(event.root_x));
    button.y_root = static_cast<int>(std::floor(event.root_y));
    button.state = state;
    button.same_screen = True;
    if (type == MotionNotify) {
        core.xmotion.is_hint = NotifyNormal;
    } else {
        button.button = static_cast<unsigned>(event.detail);
    }
    return core;
}

}  // namespace

std::vector<Message> ScrollMessages(const XInputOutcome& outcome, ScrollDeltas& carried) {
    std::vector<Message> messages;
    const WPARAM flags = MouseKeyFlags(outcome.State) | MK_SMOOTHSCROLL;
    const LPARAM point = MakePointLParam(outcome.X, outcome.Y);
    const auto add = [&](UINT msg, WPARAM more, int delta) {
        if (delta != 0)
            messages.push_back({msg, static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16 | flags | more, point});
    };
    add(WM_MOUSEWHEEL, 0, carried.Vertical.Take(-outcome.Scrolled.Vertical));
    add(WM_MOUSEHWHEEL, 0, carried.Horizontal.Take(outcome.Scrolled.Horizontal));
    if (outcome.PinchZoom) add(WM_MOUSEWHEEL, MK_CONTROL, carried.Pinch.Take(-std::log(*outcome.PinchZoom) / std::log(1.1)));
    return messages;
}

bool XInputScrolling::Available(Display* display) {
    if (available_) return *available_;
    available_ = false;
    library_ = LoadInputLibrary();
    int event = 0;
    int error = 0;
    if (library_ == nullptr || !XQueryExtension(display, "XInputExtension", &opcode_, &event, &error)) return false;
    // Asking for 2.4 gets the highest the server and libXi both have; scroll valuators came with 2.1.
    int major = 2;
    int minor = 4;
    if (library_->XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
        return false;
    minor_ = minor;
    available_ = true;
    return true;
}

bool XInputScrolling::Select(Display* display, ::Window window, bool on) {
    if (!Available(display)) return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
        for (int type : {XI_Motion, XI_ButtonPress, XI_ButtonRelease, XI_DeviceChanged}) SetMask(bits, type);
        if (minor_ >= 4)
            for (int type : {XI_GesturePinchBegin, XI_GesturePinchUpdate, XI_GesturePinchEnd}) SetMask(bits, type);
    }
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    // Button presses can be selected by one client a window only: another one holding them is an
    // answer (no smooth scrolling), not a failure.
    xlib::ErrorTrap trap(display);
    library_->XISelectEvents(display, window, &mask, 1);
    return !trap.Failed();
}

bool XInputScrolling::Owns(const XEvent& event) const {
    return event.type == GenericEvent && available_.value_or(false) && event.xcookie.extension == opcode_;
}

::Window XInputScrolling::EventWindow(const XGenericEventCookie& cookie) {
    if (cookie.data == nullptr) return 0;
    switch (cookie.evtype) {
    case XI_Motion:
    case XI_ButtonPress:
    case XI_ButtonRelease: return static_cast<const XIDeviceEvent*>(cookie.data)->event;
    case XI_GesturePinchBegin:
    case XI_GesturePinchUpdate:
    case XI_GesturePinchEnd: return static_cast<const XIGesturePinchEvent*>(cookie.data)->event;
    default: return 0;  // a device change belongs to no window
    }
}

bool XInputScrolling::IsMotion(const XGenericEventCookie& cookie) { return cookie.evtype == XI_Motion; }

void XInputScrolling::LearnDevice(Display* display, int device) {
    std::vector<ScrollAxis> axes;
    int count = 0;
    xlib::ErrorTrap trap(display);  // the device may be gone by now
    XIDeviceInfo* info = library_->XIQueryDevice(display, device, &count);
    for (int d = 0; info != nullptr && d < count; ++d) {
        for (int c = 0; c < info[d].num_classes; ++c) {
            if (info[d].classes[c]->type != XIScrollClass) continue;
            const auto* scroll = reinterpret_cast<const XIScrollClassInfo*>(info[d].classes[c]);
            axes.push_back({scroll->number, scroll->scroll_type == XIScrollTypeVertical, scroll->increment});
        }
    }
    if (info != nullptr) library_->XIFreeDeviceInfo(info);
    valuators_.Learn(device, std::move(axes));
}

XInputOutcome XInputScrolling::Translate(Display* display, const XGenericEventCookie& cookie) {
    XInputOutcome outcome;
    if (cookie.data == nullptr) return outcome;
    switch (cookie.evtype) {
    case XI_Motion: {
        const auto& event = *static_cast<const XIDeviceEvent*>(cookie.data);
        outcome.State = CoreState(event.mods, event.buttons);
        outcome.Core = CoreEvent(display, event, MotionNotify, outcome.State);
        // The valuators are the source device's, whose scroll axes are asked for once.
        if (!valuators_.Knows(event.sourceid)) LearnDevice(display, event.sourceid);
        outcome.Scrolled = valuators_.Scroll(event.sourceid, SetValuators(event.valuators));
        outcome.X = outcome.Core->xmotion.x;
        outcome.Y = outcome.Core->xmotion.y;
        break;
    }
    case XI_ButtonPress:
    case XI_ButtonRelease: {
        const auto& event = *static_cast<const XIDeviceEvent*>(cookie.data);
        // The server makes wheel buttons up from the scroll valuators for the programs that know no
        // better; the valuators tell it here already.
        if ((event.flags & XIPointerEmulated) != 0) break;
        outcome.State = CoreState(event.mods, event.buttons);
        outcome.Core =
            CoreEvent(display, event, cookie.evtype == XI_ButtonPress ? ButtonPress : ButtonRelease, outcome.State);
        break;
    }
    case XI_DeviceChanged: {
        // Another physical device behind the pointer, or new classes: its axes are asked for again, and
        // no axis's next value is a jump.
        const auto& event = *static_cast<const XIDeviceChangedEvent*>(cookie.data);
        valuators_.Forget(event.sourceid);
        valuators_.Forget(event.deviceid);
        valuators_.ClearMarks();
        break;
    }
    case XI_GesturePinchBegin:
    case XI_GesturePinchUpdate:
    case XI_GesturePinchEnd: {
        const auto& event = *static_cast<const XIGesturePinchEvent*>(cookie.data);
        // The scale is the fingers' spread against the gesture's start; an update tells its change.
        if (cookie.evtype == XI_GesturePinchBegin) pinchScale_ = 1;
        if (cookie.evtype == XI_GesturePinchUpdate && event.scale > 0 && std::isfinite(event.scale) &&
            pinchScale_ > 0) {
            outcome.PinchZoom = event.scale / pinchScale_;
            pinchScale_ = event.scale;
        }
        outcome.State = static_cast<unsigned>(event.mods.effective) & 0xFF;
        outcome.X = static_cast<int>(std::floor(event.event_x));
        outcome.Y = static_cast<int>(std::floor(event.event_y));
        break;
    }
    default: break;
    }
    return outcome;
}

}  // namespace winsys::x11
