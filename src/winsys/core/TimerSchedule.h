// Deadlines of the message loop's timers, kept apart from any clock so that they can be tested alone.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <chrono>
#include <optional>
#include <vector>

namespace winsys::core {

class TimerSchedule {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // Schedules timer id to fall due interval ms after now (an interval of 0 counts as 1 ms).
    void Add(TimerId id, UINT intervalMs, TimePoint now);
    void Remove(TimerId id);
    bool Contains(TimerId id) const;

    // The earliest deadline, if any timer is scheduled.
    std::optional<TimePoint> NextDeadline() const;
    // How long poll() may sleep: -1 with no timer, 0 when one is due, else the milliseconds to the
    // earliest deadline, rounded up so that the loop never wakes before it.
    int PollTimeoutMs(TimePoint now) const;

    // The timers due at now, earliest deadline first, each rescheduled one interval after its deadline,
    // or one interval after now where that has passed already: a late timer ticks once, not in a burst.
    std::vector<TimerId> TakeDue(TimePoint now);

private:
    struct Entry {
        TimerId Id;
        Clock::duration Interval;
        TimePoint Deadline;
    };
    std::vector<Entry> entries_;
};

}  // namespace winsys::core
