// The viewer's window as a test sees it once it has stopped changing.
#pragma once

#include "Capture.h"
#include "XProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kadrix::testing {

// The picture once it has stopped changing (a failure where it does not within six seconds).
inline Image StillPicture(const XProbe& probe, WindowId window) {
    Image last = CaptureWindow(probe, window);
    for (int tries = 0; tries < 40; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Image now = CaptureWindow(probe, window);
        if (now.CountDifferences(last) == 0) return now;
        last = std::move(now);
    }
    ADD_FAILURE() << "the picture did not settle";
    return last;
}

}  // namespace kadrix::testing
