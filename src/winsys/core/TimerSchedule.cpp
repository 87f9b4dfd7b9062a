#include "TimerSchedule.h"

#include <algorithm>
#include <climits>

namespace winsys::core {

namespace {

using Milliseconds = std::chrono::milliseconds;

}  // namespace

void TimerSchedule::Add(TimerId id, UINT intervalMs, TimePoint now) {
    Remove(id);
    // A zero interval would make the timer due on every pass without ever letting the loop sleep.
    const Clock::duration interval = Milliseconds(std::max<UINT>(intervalMs, 1));
    entries_.push_back(Entry{id, interval, now + interval});
}

void TimerSchedule::Remove(TimerId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.Id == id; });
}

bool TimerSchedule::Contains(TimerId id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.Id == id; });
}

std::optional<TimerSchedule::TimePoint> TimerSchedule::NextDeadline() const {
    if (entries_.empty()) return std::nullopt;
    return std::min_element(entries_.begin(), entries_.end(),
                            [](const Entry& a, const Entry& b) { return a.Deadline < b.Deadline; })
        ->Deadline;
}

int TimerSchedule::PollTimeoutMs(TimePoint now) const {
    const std::optional<TimePoint> next = NextDeadline();
    if (!next) return -1;
    if (*next <= now) return 0;
    // Rounding down would wake the loop just before the deadline, to find nothing due and sleep 0 ms.
    const auto wait = std::chrono::ceil<Milliseconds>(*next - now).count();
    return wait > INT_MAX ? INT_MAX : static_cast<int>(wait);
}

std::vector<TimerId> TimerSchedule::TakeDue(TimePoint now) {
    std::vector<Entry*> due;
    for (Entry& e : entries_) {
        if (e.Deadline <= now) due.push_back(&e);
    }
    std::stable_sort(due.begin(), due.end(), [](const Entry* a, const Entry* b) { return a->Deadline < b->Deadline; });

    std::vector<TimerId> ids;
    ids.reserve(due.size());
    for (Entry* e : due) {
        ids.push_back(e->Id);
        e->Deadline += e->Interval;
        if (e->Deadline <= now) e->Deadline = now + e->Interval;
    }
    return ids;
}

}  // namespace winsys::core
