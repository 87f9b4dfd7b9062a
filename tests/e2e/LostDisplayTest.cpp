// The demo program when its X server goes away under it: it ends soon, with one clear line and a
// failing status, instead of hanging or spinning.
#include "ChildProcess.h"
#include "DemoBinary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(LostDisplayTest, TheDemoEndsWithinASecondWithOneLineAndStatusOne) {
    // A server of this test's own, which tells its display number on its standard output.
    ChildProcess server("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset"});
    ASSERT_TRUE(server.WaitForStdout("\n", 20s)) << server.Stderr();
    const std::string display = ":" + server.Stdout().substr(0, server.Stdout().find('\n'));

    ChildProcess demo(DemoBinary(), {}, {{"DISPLAY", display}});
    std::this_thread::sleep_for(1500ms);  // its window is up and its spin is drawing
    ASSERT_TRUE(demo.Running()) << demo.Stderr();

    server.Kill(SIGKILL);
    ASSERT_TRUE(server.WaitForExit(5s).has_value());
    const auto killed = std::chrono::steady_clock::now();
    const auto status = demo.WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "the demo hangs without its server";
    EXPECT_LT(std::chrono::steady_clock::now() - killed, 1s);
    EXPECT_EQ(*status, ExitStatus::Exited(1));
    EXPECT_EQ(demo.Stderr(), "kadrix: lost the connection to X display \"" + display + "\"\n");
}

}  // namespace
}  // namespace kadrix::testing
