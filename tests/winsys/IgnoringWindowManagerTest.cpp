// Under a window manager that ignores every request, showing, maximising, restoring and fullscreen end
// within their bounds and the program goes on.
#include "X11TestSupport.h"

namespace winsys::test {
namespace {

using Clock = std::chrono::steady_clock;

class IgnoringWindowManagerTest : public X11Test {};

TEST_F(IgnoringWindowManagerTest, ShowWindowNeverHangs) {
    // The fixture has to be running under a window manager, since without one there would be
    // nobody to ignore the requests and the waits would not be put to the test.
    ASSERT_TRUE(UnderWindowManager());
    HWND window = system_->CreateWindow({100, 100, 400, 300, "Ignored", "TKadrixForm"}, &sink_);
    for (int command : {SW_SHOW, SW_SHOWMAXIMIZED, SW_RESTORE, SW_SHOWMAXIMIZED}) {
        const auto start = Clock::now();
        system_->ShowWindow(window, command);
        // The bound applies to one command at a time, because start is taken anew in each round;
        // four slow commands cannot hide behind a shared total.
        EXPECT_LT(Clock::now() - start, 5s) << "ShowWindow(" << command << ") waited for what never came";
    }
    // Returning in time is not enough: five ticks of a 10 ms timer show that the loop still runs
    // after the four unanswered commands.
    int ticks = 0;
    const TimerId timer = system_->SetTimer(10, [&] { ++ticks; });
    EXPECT_TRUE(RunUntil([&] { return ticks >= 5; }));
    system_->KillTimer(timer);
    system_->DestroyWindow(window);
}

TEST_F(IgnoringWindowManagerTest, AFullscreenNobodyGrantsEndsInTimeAndSaysSo) {
    HWND window = system_->CreateWindow({100, 100, 400, 300, "Refused", "TKadrixForm"}, &sink_);
    system_->ShowWindow(window, SW_SHOW);
    const auto start = Clock::now();
    // FALSE is how the caller learns that the state was not reached, and no WM_SYSCOMMAND may
    // reach the sink for a change that did not happen.
    EXPECT_EQ(system_->SetFullscreen(window, true), FALSE);
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(sink_.Count(WM_SYSCOMMAND), 0);
    system_->DestroyWindow(window);
}

// The waits are the window system's own, not the program's: its timers go on ticking through them.
TEST_F(IgnoringWindowManagerTest, TimersTickWhileShowWindowWaits) {
    HWND window = system_->CreateWindow({100, 100, 400, 300, "Ticking", "TKadrixForm"}, &sink_);
    int ticks = 0;
    const TimerId timer = system_->SetTimer(10, [&] { ++ticks; });
    for (int command : {SW_SHOW, SW_SHOWMAXIMIZED}) {
        // Reset for each command, so that ticks from the first wait cannot make up for a second
        // one that froze.
        ticks = 0;
        const auto start = Clock::now();
        system_->ShowWindow(window, command);
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        EXPECT_GE(waited, 400ms) << "ShowWindow(" << command << ") is expected to wait for the window manager";
        // Half the ideal rate is enough on a busy machine: a wait of 500 ms would give 50 ticks at
        // 10 ms, and 25 are asked for.
        EXPECT_GE(ticks, waited.count() / 10 / 2) << "ShowWindow(" << command << ") froze the timers";
    }
    system_->KillTimer(timer);
    system_->DestroyWindow(window);
}

}  // namespace
}  // namespace winsys::test
