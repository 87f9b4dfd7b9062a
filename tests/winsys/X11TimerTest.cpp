// Timers and the message loop on a real connection: pace, killing, no catch-up, sleeping when idle, and
// the descriptors it watches.
#include "X11TestSupport.h"

#include <sys/resource.h>

#include <unistd.h>

#include <thread>

namespace winsys::test {
namespace {

using Clock = std::chrono::steady_clock;

class TimerTest : public X11Test {
protected:
    void QuitAfter(std::chrono::milliseconds time) {
        quitTimer_ = system_->SetTimer(static_cast<UINT>(time.count()), [this] {
            system_->KillTimer(quitTimer_);
            system_->PostQuitMessage(7);
        });
    }

    TimerId quitTimer_ = 0;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST_F(TimerTest, TimersKeepTheirPace) {
    int fast = 0;
    int slow = 0;
    system_->SetTimer(10, [&] { ++fast; });
    system_->SetTimer(25, [&] { ++slow; });
    QuitAfter(1000ms);
    EXPECT_EQ(system_->RunMessageLoop(), 7);
    EXPECT_GE(fast, 40);
    EXPECT_LE(fast, 130);
    EXPECT_GE(slow, 15);
    EXPECT_LE(slow, 52);
}

TEST_F(TimerTest, TickMayKillTimers) {
    int own = 0;
    int victim = 0;
    TimerId ownId = 0;
    TimerId victimId = system_->SetTimer(10, [&] { ++victim; });
    ownId = system_->SetTimer(10, [&] {
        if (++own == 3) {
            system_->KillTimer(ownId);
            system_->KillTimer(victimId);
        }
    });
    QuitAfter(300ms);
    system_->RunMessageLoop();
    EXPECT_EQ(own, 3);
    EXPECT_GE(victim, 2);
    EXPECT_LE(victim, 4);
}

TEST_F(TimerTest, LateTimerDoesNotCatchUp) {
    std::vector<Clock::time_point> ticks;
    system_->SetTimer(10, [&] {
        ticks.push_back(Clock::now());
        if (ticks.size() == 2) {
            std::this_thread::sleep_for(300ms);  // a handler that blocks for thirty intervals
        }
    });
    QuitAfter(600ms);
    system_->RunMessageLoop();
    ASSERT_GE(ticks.size(), 4u);
    // After the block, ticks resume at the interval instead of delivering the thirty missed ones at once.
    auto blockEnd = ticks[1] + 300ms;
    int burst = static_cast<int>(std::count_if(ticks.begin(), ticks.end(), [&](Clock::time_point tick) {
        return tick >= blockEnd && tick < blockEnd + 15ms;
    }));
    EXPECT_LE(burst, 2);
}

TEST_F(TimerTest, QuitRequestIsTakenByTheLoop) {
    system_->PostQuitMessage(3);
    EXPECT_EQ(system_->RunMessageLoop(), 3);
    int ticks = 0;
    system_->SetTimer(5, [&] {
        if (++ticks == 2) {
            system_->PostQuitMessage(4);
        }
    });
    EXPECT_EQ(system_->RunMessageLoop(), 4) << "the first request does not end the second loop";
    EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, IdleLoopSleeps) {
    HWND window = CreateShown({0, 0, 100, 100, "Idle", "TKadrixForm"});
    sink_.OnMessage = [&](Message& message) {
        if (message.Msg == WM_CLOSE) {
            system_->PostQuitMessage(0);
        }
    };
    ::Window native = Native(window);
    // Woken only by a close request from another connection half a second later: no timer at all.
    // The thread has a connection of its own: Xlib connections are not shared between threads here.
    std::thread closer([native] {
        std::this_thread::sleep_for(500ms);
        kadrix::testing::XProbe probe;
        kadrix::testing::Input(probe).SendDeleteWindow(native);
    });
    double cpuBefore = CpuSeconds();
    auto start = Clock::now();
    system_->RunMessageLoop();
    double cpu = CpuSeconds() - cpuBefore;
    closer.join();
    EXPECT_GE(Clock::now() - start, 400ms);
    EXPECT_LT(cpu, 0.1) << "a loop with nothing to do sleeps";
}

TEST_F(TimerTest, AWatchedDescriptorWakesTheSleepingLoopAndIsCalledBackOnTheLoopsThread) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int calls = 0;
    bool onLoopThread = false;
    const auto loopThread = std::this_thread::get_id();
    const WatchId watch = system_->WatchDescriptor(fds[0], [&] {
        char byte;
        EXPECT_EQ(read(fds[0], &byte, 1), 1);
        ++calls;
        onLoopThread = std::this_thread::get_id() == loopThread;
        system_->PostQuitMessage(0);
    });
    ASSERT_NE(watch, 0u);
    QuitAfter(3000ms);
    // No timer is due before the write: only the descriptor can wake the loop in time.
    std::thread writer([&] {
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(write(fds[1], "x", 1), 1);
    });
    const auto start = Clock::now();
    EXPECT_EQ(system_->RunMessageLoop(), 0);
    writer.join();
    EXPECT_LT(Clock::now() - start, 2000ms);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onLoopThread);

    system_->UnwatchDescriptor(watch);
    ASSERT_EQ(write(fds[1], "y", 1), 1);
    system_->KillTimer(quitTimer_);
    QuitAfter(100ms);
    EXPECT_EQ(system_->RunMessageLoop(), 7);
    EXPECT_EQ(calls, 1) << "unwatched";
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
}  // namespace winsys::test
