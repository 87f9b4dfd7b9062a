// The message loop's timers and its quit request, as every backend's loop keeps them: the callbacks
// by id on one schedule, ticked where due, and the exit code PostQuitMessage leaves for the loop.
#pragma once

#include "TimerSchedule.h"

#include <functional>
#include <map>

namespace winsys::core {

class LoopTimers {
public:
    using Clock = TimerSchedule::Clock;

    // 0 (no timer) for an empty callback.
    TimerId Set(UINT intervalMs, std::function<void()> onTick);
    void Kill(TimerId timer);
    // Ticks every timer due now, earliest first; a late one once.
    void RunDue();
    // How long the loop may sleep from now: -1 with no timer.
    int PollTimeoutMs() const { return schedule_.PollTimeoutMs(Clock::now()); }
    int PollTimeoutMs(Clock::time_point now) const { return schedule_.PollTimeoutMs(now); }

private:
    TimerSchedule schedule_;
    std::map<TimerId, std::function<void()>> callbacks_;
    TimerId next_ = 1;
};

// PostQuitMessage's request, taken by the loop it ends.
class QuitRequest {
public:
    void Post(int exitCode) {
        requested_ = true;
        exitCode_ = exitCode;
    }
    bool Posted() const { return requested_; }
    // The exit code; the next loop runs until the next request.
    int Take() {
        requested_ = false;
        return exitCode_;
    }

private:
    bool requested_ = false;
    int exitCode_ = 0;
};

}  // namespace winsys::core
