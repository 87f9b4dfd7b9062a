/*
 * Sorts input by two flags: under a modal box it is dropped, while holding it is queued for
 * TakeHeld, and otherwise Admit lets it through.
 */
#include "InputRouting.h"

#include <algorithm>

namespace winsys::core {

bool InputRouting::Admit(HWND window, const Message& message) {
    // Tested before holding_, so nothing is queued under a box even while holding is on.
    if (modal_) return false;
    if (holding_) {
        held_.emplace_back(window, message);
        return false;
    }
    return true;
}

bool InputRouting::Hold(bool on) { return std::exchange(holding_, on); }

bool InputRouting::Modal(bool on) {
    if (on) held_.clear();
    return std::exchange(modal_, on);
}

std::optional<std::pair<HWND, Message>> InputRouting::TakeHeld() {
    if (holding_ || modal_ || held_.empty()) return std::nullopt;
    auto next = held_.front();
    held_.pop_front();
    return next;
}

void InputRouting::Forget(HWND window) {
    std::erase_if(held_, [window](const auto& held) { return held.first == window; });
}

}  // namespace winsys::core
