// The demo when its compositor goes away under it: it ends within a poll, with one clear line and
// status 1, as it does when its X server goes.
#include "ChildProcess.h"
#include "DemoBinary.h"
#include "WaitUntil.h"
#include "WestonInput.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(LostCompositorTest, TheDemoEndsWithinASecondWithOneLineAndStatusOne) {
    ChildProcess demo(DemoBinary());
    WestonInput input;
    ASSERT_TRUE(WaitUntil([&] { return input.Find("Kadrix, OpenGL").has_value(); }, 10s)) << demo.Stderr();
    // The compositor of run-with-weston.sh, which this test may end: it is the test's own.
    const char* compositor = std::getenv("KADRIX_WESTON_PID");
    ASSERT_NE(compositor, nullptr);
    kill(std::atoi(compositor), SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    const auto status = demo.WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "the demo hangs without its compositor";
    EXPECT_LT(std::chrono::steady_clock::now() - killed, 1s);
    EXPECT_EQ(*status, ExitStatus::Exited(1));
    EXPECT_EQ(demo.Stderr(), "kadrix: lost the connection to Wayland display \"" +
                                 std::string(std::getenv("WAYLAND_DISPLAY")) + "\"\n");
}

}  // namespace
}  // namespace kadrix::testing
