// The message loop's timer deadlines, checked from tables against a fixed clock.
#include "TimerSchedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace winsys;
using namespace winsys::core;

namespace {

using Clock = TimerSchedule::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Each call is handed its time, so no test waits or reads the real clock.
const Clock::time_point Start = Clock::time_point{} + std::chrono::hours(1);

// A timeout of -1 makes poll wait without limit, which is right when no timer can end the wait.
TEST(TimerSchedule, EmptyScheduleSleepsUntilInput) {
    TimerSchedule s;
    EXPECT_FALSE(s.NextDeadline());
    EXPECT_FALSE(s.NextDeadline());
    EXPECT_EQ(s.PollTimeoutMs(Start), -1);
    EXPECT_TRUE(s.TakeDue(Start).empty());
}

// A deadline is inclusive: at 9 ms nothing is due, at 10 ms timer 2 is. Taking it also moves it on
// to 20 ms, still ahead of timer 1 at 30.
TEST(TimerSchedule, TimersFallDueOneIntervalAfterTheyAreAdded) {
    TimerSchedule s;
    s.Add(1, 30, Start);
    s.Add(2, 10, Start);
    EXPECT_TRUE(s.NextDeadline());
    EXPECT_TRUE(s.Contains(1));
    EXPECT_TRUE(s.Contains(2));
    EXPECT_FALSE(s.Contains(3));
    EXPECT_EQ(s.NextDeadline(), Start + milliseconds(10));
    EXPECT_TRUE(s.TakeDue(Start + milliseconds(9)).empty());
    EXPECT_EQ(s.TakeDue(Start + milliseconds(10)), std::vector<TimerId>{2});
    EXPECT_EQ(s.NextDeadline(), Start + milliseconds(20));
}

// With 9999 us gone, 1 us is left and the timeout is still 1. Rounding down would give 0 and keep
// the loop spinning until the deadline. Asking takes no timer, so one schedule serves all the
// rows.
TEST(TimerSchedule, PollTimeoutRoundsUpToTheDeadline) {
    TimerSchedule s;
    s.Add(1, 10, Start);
    struct {
        Clock::duration Elapsed;
        int Expected;
    } cases[] = {{Clock::duration::zero(), 10}, {microseconds(1), 10}, {microseconds(9001), 1},
                 {microseconds(9999), 1},       {milliseconds(10), 0}, {milliseconds(50), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(s.PollTimeoutMs(Start + c.Elapsed), c.Expected)
            << std::chrono::duration_cast<microseconds>(c.Elapsed).count() << " us";
    }
}

// This many milliseconds is more than an int holds, and a plain cast would typically come out as
// -1, an endless wait.
TEST(TimerSchedule, VeryLongIntervalsDoNotOverflowThePollTimeout) {
    TimerSchedule s;
    s.Add(1, 0xFFFFFFFFu, Start);
    EXPECT_GT(s.PollTimeoutMs(Start), 0);
}

// With a true interval of zero the timer would be due again at the very moment it was taken.
TEST(TimerSchedule, ZeroIntervalCountsAsOneMillisecond) {
    TimerSchedule s;
    s.Add(1, 0, Start);
    EXPECT_EQ(s.PollTimeoutMs(Start), 1);
    EXPECT_TRUE(s.TakeDue(Start).empty());
    EXPECT_EQ(s.TakeDue(Start + milliseconds(1)), std::vector<TimerId>{1});
    EXPECT_TRUE(s.TakeDue(Start + milliseconds(1)).empty());
}

// Timers 3 and 4 share a deadline and come in the order they were added. Timer 2 is listed once,
// although three of its intervals have passed.
TEST(TimerSchedule, DueTimersComeEarliestDeadlineFirst) {
    TimerSchedule s;
    s.Add(1, 30, Start);
    s.Add(2, 10, Start);
    s.Add(3, 20, Start);
    s.Add(4, 20, Start);
    EXPECT_EQ(s.TakeDue(Start + milliseconds(30)), (std::vector<TimerId>{2, 3, 4, 1}));
}

TEST(TimerSchedule, PunctualTimersKeepTheirCadence) {
    TimerSchedule s;
    s.Add(1, 10, Start);
    // Serviced 3 ms late each time: the next deadline still counts from the last one, not from now.
    EXPECT_EQ(s.TakeDue(Start + milliseconds(13)), std::vector<TimerId>{1});
    EXPECT_EQ(s.NextDeadline(), Start + milliseconds(20));
    EXPECT_EQ(s.TakeDue(Start + milliseconds(23)), std::vector<TimerId>{1});
    EXPECT_EQ(s.NextDeadline(), Start + milliseconds(30));
}

// At 105 ms the next regular deadline, 20 ms, has passed as well. The schedule then counts afresh
// from the present, giving 115 ms, rather than returning the missed ticks one by one.
TEST(TimerSchedule, ALateTimerTicksOnceInsteadOfCatchingUp) {
    TimerSchedule s;
    s.Add(1, 10, Start);
    const Clock::time_point late = Start + milliseconds(105);
    EXPECT_EQ(s.TakeDue(late), std::vector<TimerId>{1});
    EXPECT_EQ(s.NextDeadline(), late + milliseconds(10));
    EXPECT_TRUE(s.TakeDue(late).empty());
    EXPECT_EQ(s.PollTimeoutMs(late), 10);
}

// Removing an id that is already gone does nothing.
TEST(TimerSchedule, RemovedTimersAreNotTakenAgain) {
    TimerSchedule s;
    s.Add(1, 10, Start);
    s.Add(2, 10, Start);
    EXPECT_EQ(s.TakeDue(Start + milliseconds(10)), (std::vector<TimerId>{1, 2}));
    s.Remove(1);
    EXPECT_FALSE(s.Contains(1));
    EXPECT_EQ(s.TakeDue(Start + milliseconds(20)), std::vector<TimerId>{2});
    s.Remove(2);
    s.Remove(2);
    EXPECT_FALSE(s.NextDeadline());
    EXPECT_EQ(s.PollTimeoutMs(Start + milliseconds(30)), -1);
}

// The second call replaces the first: the deadline is 5 + 50 = 55 ms, and the id comes back once,
// not once for each call.
TEST(TimerSchedule, AddingAnIdAgainReschedulesIt) {
    TimerSchedule s;
    s.Add(1, 10, Start);
    s.Add(1, 50, Start + milliseconds(5));
    EXPECT_EQ(s.NextDeadline(), Start + milliseconds(55));
    EXPECT_EQ(s.TakeDue(Start + milliseconds(60)), std::vector<TimerId>{1});
}

}  // namespace
