/*
 * Queues drops until Deliver sends them. A drop's paths stay filed under its number only while
 * send runs, so Query finds them from inside the handler and returns an empty list afterwards.
 */
#include "DroppedFiles.h"

namespace winsys::core {

void DroppedFiles::Add(HWND window, std::vector<std::string> paths, int x, int y) {
    waiting_.push_back(Drop{window, std::move(paths), x, y});
}

void DroppedFiles::Deliver(const std::function<void(HWND window, const Message& message)>& send) {
    while (!waiting_.empty()) {
        Drop drop = std::move(waiting_.front());
        // Off the queue before send runs, so a handler that calls Deliver again does not meet this
        // drop twice.
        waiting_.pop_front();
        WPARAM number = next_++;
        if (number == 0) number = next_++;  // none is 0
        handled_[number] = std::move(drop.Paths);
        send(drop.Window, Message{WM_DROPFILES, number, MakePointLParam(drop.X, drop.Y), 0});
        handled_.erase(number);
    }
}

std::vector<std::string> DroppedFiles::Query(WPARAM drop) const {
    const auto found = handled_.find(drop);
    return found == handled_.end() ? std::vector<std::string>{} : found->second;
}

void DroppedFiles::Forget(HWND window) {
    std::erase_if(waiting_, [window](const Drop& drop) { return drop.Window == window; });
}

}  // namespace winsys::core
