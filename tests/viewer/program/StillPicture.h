// The viewer's window as a test sees it once it has stopped changing.
#pragma once

#include "Capture.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kadrix::testing {

// The picture once it has not changed for quiet (a failure where it does not settle within six seconds
// more). A frame that takes longer than quiet to draw looks settled before it shows: where frames are
// slow (a large model under the sanitizers), ask for a longer quiet. The default is longer than the
// viewer's wait before it draws a view come to rest again, whole and smoothed (150 ms).
// Under the sanitizers, whose frames are slower (and more so beside a whole suite), a second.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
inline constexpr std::chrono::milliseconds StillQuiet{1000};
#else
inline constexpr std::chrono::milliseconds StillQuiet{300};
#endif

inline Image StillPicture(const XProbe& probe, WindowId window, std::chrono::milliseconds quiet = StillQuiet) {
    using Clock = std::chrono::steady_clock;
    constexpr auto Step = std::chrono::milliseconds(50);
    Image last = CaptureWindow(probe, window);
    auto changed = Clock::now();
    const auto deadline = changed + quiet + std::chrono::seconds(6);
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(Step);
        Image now = CaptureWindow(probe, window);
        if (now.CountDifferences(last) != 0) {
            last = std::move(now);
            changed = Clock::now();
        } else if (Clock::now() - changed >= quiet) {
            return now;
        }
    }
    ADD_FAILURE() << "the picture did not settle";
    return last;
}

}  // namespace kadrix::testing
