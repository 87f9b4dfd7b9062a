#include "LoopTimers.h"

namespace winsys::core {

TimerId LoopTimers::Set(UINT intervalMs, std::function<void()> onTick) {
    if (!onTick) {
        return 0;
    }
    TimerId id = next_++;
    callbacks_[id] = std::move(onTick);
    schedule_.Add(id, intervalMs, Clock::now());
    return id;
}

void LoopTimers::Kill(TimerId timer) {
    schedule_.Remove(timer);
    callbacks_.erase(timer);
}

void LoopTimers::RunDue() {
    for (TimerId id : schedule_.TakeDue(Clock::now())) {
        // An earlier tick of this round may have killed this timer.
        if (!schedule_.Contains(id)) {
            continue;
        }
        // Copied: the tick may kill its own timer, which destroys the stored callback.
        std::function<void()> tick = callbacks_[id];
        tick();
    }
}

}  // namespace winsys::core
