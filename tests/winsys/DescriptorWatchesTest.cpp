// The descriptors a loop watches, on real pipes and poll(): who is called back, in which order, and
// what a watch that went wrong does to the loop.
#include "DescriptorWatches.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace winsys::core {
namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    void Write() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
    void Drain() {
        char byte;
        EXPECT_EQ(read(fds[0], &byte, 1), 1);
    }
    int Read() const { return fds[0]; }
    int fds[2] = {-1, -1};
};

// One pass of a loop that has nothing of its own to poll; whether any entry was ready.
bool Pass(DescriptorWatches& watches) {
    std::vector<pollfd> entries;
    watches.AppendPollEntries(entries);
    const int ready = poll(entries.data(), entries.size(), 0);
    watches.RunReady(entries);
    return ready > 0;
}

TEST(DescriptorWatchesTest, OnlyReadableDescriptorsAreCalledBackAndAgainUntilTheyAreRead) {
    DescriptorWatches watches;
    Pipe first, second;
    std::vector<std::string> calls;
    EXPECT_EQ(watches.Add(-1, [] {}), 0u);
    EXPECT_EQ(watches.Add(first.Read(), nullptr), 0u);
    watches.Add(first.Read(), [&] { calls.push_back("first"); });
    const WatchId secondWatch = watches.Add(second.Read(), [&] { calls.push_back("second"); });
    EXPECT_FALSE(Pass(watches));
    EXPECT_TRUE(calls.empty());

    second.Write();
    first.Write();
    Pass(watches);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "in the order they were watched";
    Pass(watches);
    EXPECT_EQ(calls.size(), 4u) << "unread, they are readable still";
    first.Drain();
    watches.Remove(secondWatch);
    calls.clear();
    EXPECT_FALSE(Pass(watches));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(watches.Empty());
}

TEST(DescriptorWatchesTest, ACallbackMayUnwatchAnyoneAndIsNotPolledFromALoopInsideItself) {
    DescriptorWatches watches;
    Pipe pipe;
    pipe.Write();
    int outer = 0, victim = 0, nestedEntries = -1;
    WatchId victimWatch = 0;
    WatchId own = 0;
    own = watches.Add(pipe.Read(), [&] {
        ++outer;
        // A message box's loop run from here polls again: this watch is left out, the other is not.
        std::vector<pollfd> nested;
        watches.AppendPollEntries(nested);
        nestedEntries = static_cast<int>(nested.size());
        watches.Remove(victimWatch);
        watches.Remove(own);
    });
    victimWatch = watches.Add(pipe.Read(), [&] { ++victim; });
    Pass(watches);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(nestedEntries, 1);
    EXPECT_EQ(victim, 0) << "unwatched by an earlier callback of the same pass";
    EXPECT_TRUE(watches.Empty());
}

TEST(DescriptorWatchesTest, ADescriptorClosedWhileWatchedIsDroppedAndSaidOnce) {
    DescriptorWatches watches;
    std::vector<std::string> reports;
    const ReportSink before = SetReportSink([&](const std::string& what) { reports.push_back(what); });
    int calls = 0;
    {
        Pipe pipe;
        watches.Add(pipe.Read(), [&] { ++calls; });
    }
    EXPECT_TRUE(Pass(watches));
    EXPECT_FALSE(Pass(watches)) << "polled again, it would wake the loop for ever";
    SetReportSink(before);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(watches.Empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("was closed without being unwatched"), std::string::npos) << reports[0];
}

}  // namespace
}  // namespace winsys::core
