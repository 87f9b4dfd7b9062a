// Key events and their shift state, and the message record of window procedures.
#pragma once

#include "kadrix/forms/Classes.h"
#include "kadrix/winsys/Messages.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace forms {

using TMessage = winsys::Message;

// The modifiers a key event carries.
enum TShiftStateElement : std::uint8_t { ssShift, ssAlt, ssCtrl };

// A set of TShiftStateElement held in one byte, member n at bit n.
class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(std::initializer_list<TShiftStateElement> members) {
        for (auto m : members) *this << m;
    }
    constexpr bool Contains(TShiftStateElement member) const { return (bits_ >> member) & 1u; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr std::uint8_t Bits() const { return bits_; }
    constexpr TShiftState& operator<<(TShiftStateElement member) {
        bits_ |= static_cast<std::uint8_t>(1u << member);
        return *this;
    }
    constexpr bool operator==(const TShiftState&) const = default;

private:
    std::uint8_t bits_ = 0;
};

// The shift state that a key message carries in its key data.
constexpr TShiftState KeyDataToShiftState(winsys::LPARAM keyData) {
    TShiftState state;
    if (keyData & winsys::KF_SHIFT_HELD) state << ssShift;
    if (keyData & winsys::KF_ALT_HELD) state << ssAlt;
    if (keyData & winsys::KF_CTRL_HELD) state << ssCtrl;
    return state;
}

// Key is the virtual-key code, passed by reference: a handler may change it for the handling after it.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

}  // namespace forms
