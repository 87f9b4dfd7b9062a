// The files dropped on the windows, as every backend hands them over: each drop one WM_DROPFILES whose
// WParam names it for DragQueryFiles while the message is handled. Drops wait while the window system
// waits of its own (ShowWindow's bounded waits) or a message box is up, as input does.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace winsys::core {

class DroppedFiles {
public:
    // A drop that has come, for the window, at a point of its client area.
    void Add(HWND window, std::vector<std::string> paths, int x, int y);
    bool Waiting() const { return !waiting_.empty(); }
    // Hands each waiting drop to send, in order, as its WM_DROPFILES message.
    void Deliver(const std::function<void(HWND window, const Message& message)>& send);
    // The paths of the drop a WM_DROPFILES being handled names; none for any other.
    std::vector<std::string> Query(WPARAM drop) const;
    // The window is gone: its drops go too.
    void Forget(HWND window);

private:
    struct Drop {
        HWND Window;
        std::vector<std::string> Paths;
        int X, Y;
    };
    std::deque<Drop> waiting_;
    std::map<WPARAM, std::vector<std::string>> handled_;  // those whose messages are being handled
    WPARAM next_ = 1;
};

}  // namespace winsys::core
