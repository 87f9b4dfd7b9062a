// Files dropped on the windows that accept them: the data device's host, and the WM_DROPFILES messages.
#include "WaylandWindowSystem.h"

#include <cmath>

namespace winsys::wayland {

void WaylandWindowSystem::DragAcceptFiles(HWND handle, bool accept) {
    Window* window = Find(handle);
    if (window == nullptr) return;
    window->AcceptsFiles = accept;
    // The data device of the seat, made with the first window that asks: only a drag over a window of
    // this client can bring it an offer.
    if (accept && !dataDevice_ && dataDeviceManagerName_ != 0 && seat_) {
        dataDeviceManager_ = static_cast<wl_data_device_manager*>(wl_registry_bind(
            registry_, dataDeviceManagerName_, &wl_data_device_manager_interface, dataDeviceManagerVersion_));
        dataDevice_ = std::make_unique<DataDevice>(static_cast<DataDevice::Host&>(*this), dataDeviceManager_,
                                                   dataDeviceManagerVersion_, seat_->Proxy());
        Flush();
    }
}

std::vector<std::string> WaylandWindowSystem::DragQueryFiles(WPARAM drop) { return drops_.Query(drop); }

bool WaylandWindowSystem::TakesDrops(wl_surface* surface) {
    // A window under a box takes no drop, as the classic owner is disabled under it.
    if (modal_ != nullptr) return false;
    for (const auto& [handle, window] : windows_) {
        if (window->Surface == surface) return window->AcceptsFiles;
    }
    return false;
}

void WaylandWindowSystem::Dropped(wl_surface* surface, std::vector<std::string> paths, double x, double y) {
    for (const auto& [handle, window] : windows_) {
        if (window->Surface != surface) continue;
        drops_.Add(handle, std::move(paths), static_cast<int>(std::lround(x * window->Scale)),
                   static_cast<int>(std::lround(y * window->Scale)));
        return;
    }
}

WatchId WaylandWindowSystem::WatchDrop(int fd, std::function<void()> onReadable) {
    return descriptors_.Add(fd, std::move(onReadable));
}

void WaylandWindowSystem::UnwatchDrop(WatchId watch) { descriptors_.Remove(watch); }

TimerId WaylandWindowSystem::SetDropTimer(unsigned intervalMs, std::function<void()> tick) {
    return timers_.Set(intervalMs, std::move(tick));
}

void WaylandWindowSystem::KillDropTimer(TimerId timer) { timers_.Kill(timer); }

bool WaylandWindowSystem::DropsToDeliver() const {
    return drops_.Waiting() && !routing_.Holding() && modal_ == nullptr;
}

void WaylandWindowSystem::DeliverDrops() {
    if (!DropsToDeliver()) return;
    drops_.Deliver([this](HWND handle, const Message& message) {
        if (Window* window = Find(handle)) Send(*window, message.Msg, message.WParam, message.LParam);
    });
}

}  // namespace winsys::wayland
