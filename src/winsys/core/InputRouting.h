// Where a window's input goes, as a backend's loop decides it in translated messages: on to the window
// now, held back while the window system waits of its own (ShowWindow's bounded wait, so that a second
// Enter does not toggle a window whose first toggle is under way), or nowhere while a modal box of the
// program is up (its owner is disabled, as the classic one is). Free of any server.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <deque>
#include <optional>
#include <utility>

namespace winsys::core {

class InputRouting {
public:
    // Whether the message goes to the window now; where not, it was held back or dropped.
    bool Admit(HWND window, const Message& message);

    // Holds input back from now, or lets it go again; returns what it was before.
    bool Hold(bool on);
    // A box runs its own loop: input for the program's windows is dropped meanwhile, that held back
    // before it too (its owner was disabled before the input could reach it). Returns whether one
    // was up before.
    bool Modal(bool on);

    // The next message held back, in order, once neither holding nor under a box.
    std::optional<std::pair<HWND, Message>> TakeHeld();
    bool HasHeld() const { return !held_.empty(); }
    // Whether input is held back now.
    bool Holding() const { return holding_; }
    // The window is gone: what was held for it goes too.
    void Forget(HWND window);

private:
    bool holding_ = false;
    bool modal_ = false;
    std::deque<std::pair<HWND, Message>> held_;
};

}  // namespace winsys::core
