// Files dropped on the windows that accept them: the XDND target's host, and the WM_DROPFILES messages.
#include "X11WindowSystem.h"

namespace winsys::x11 {

void X11WindowSystem::DragAcceptFiles(HWND window, bool accept) {
    if (!Alive(window) || window->AcceptsFiles == accept) {
        return;
    }
    window->AcceptsFiles = accept;
    if (accept && !xdnd_) {
        xdnd_ = std::make_unique<XdndTarget>(display_, static_cast<XdndTarget::Host&>(*this));
    }
    if (xdnd_) {
        xdnd_->SetAware(window->Native, accept);
    }
}

std::vector<std::string> X11WindowSystem::DragQueryFiles(WPARAM drop) { return drops_.Query(drop); }

bool X11WindowSystem::TakesDrops(::Window native) {
    // A window under a box takes no drop, as the classic owner is disabled under it.
    const WindowObject* window = Find(native);
    return window != nullptr && !window->Gone && window->AcceptsFiles && modalBoxes_ == 0;
}

void X11WindowSystem::Dropped(::Window native, std::vector<std::string> paths, int rootX, int rootY) {
    WindowObject* window = Find(native);
    if (window == nullptr || window->Gone) {
        return;
    }
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display_, RootWindow(display_, screen_), native, rootX, rootY, &x, &y, &child);
    drops_.Add(window, std::move(paths), x, y);
}

TimerId X11WindowSystem::SetDropTimer(unsigned intervalMs, std::function<void()> tick) {
    return timers_.Set(intervalMs, std::move(tick));
}

void X11WindowSystem::KillDropTimer(TimerId timer) { timers_.Kill(timer); }

void X11WindowSystem::DeliverDrops() {
    if (holdInput_ || modalBoxes_ > 0 || !drops_.Waiting()) {
        return;
    }
    drops_.Deliver([this](HWND window, const Message& message) {
        if (Alive(window)) {
            Send(*window, message.Msg, message.WParam, message.LParam);
        }
    });
}

}  // namespace winsys::x11
