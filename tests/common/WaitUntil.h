// Polling for something another process will do, with short sleeps and a deadline.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace kadrix::testing {

// True as soon as condition() holds; false if it still does not once the timeout has passed. The
// condition is checked at least once, and once more at the deadline.
template <typename Condition>
bool WaitUntil(Condition&& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(interval, deadline - now));
    }
    return true;
}

}  // namespace kadrix::testing
