// The demo's command line, with no display at all: --help and --version answer and end, anything else
// it does not know ends it with one line and status 2, and none of them opens a window.
#include "ChildProcess.h"
#include "DemoBinary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

TEST(CommandLineTest, AnswersOrRefusesWithoutOpeningAWindow) {
    const struct {
        std::vector<std::string> Arguments;
        int Status;
        std::string StdoutStart;
        std::string Stderr;
    } cases[] = {
        {{"--help"}, 0, "Usage: kadrix-demo [OPTION]\n", ""},
        {{"-h"}, 0, "Usage: kadrix-demo [OPTION]\n", ""},
        {{"--version"}, 0, "kadrix-demo 2.0.0\n", ""},
        {{"--frob"}, 2, "", "kadrix-demo: unknown option '--frob' (see kadrix-demo --help)\n"},
        {{"-x"}, 2, "", "kadrix-demo: unknown option '-x' (see kadrix-demo --help)\n"},
        {{"file.obj"}, 2, "", "kadrix-demo: unexpected argument 'file.obj' (see kadrix-demo --help)\n"},
    };
    for (const auto& c : cases) {
        ChildProcess demo(DemoBinary(), c.Arguments, {{"DISPLAY", ""}});
        const auto status = demo.WaitForExit(10s);
        ASSERT_TRUE(status.has_value()) << c.Arguments[0];
        EXPECT_EQ(*status, ExitStatus::Exited(c.Status)) << c.Arguments[0];
        EXPECT_EQ(demo.Stdout().rfind(c.StdoutStart, 0), 0u) << c.Arguments[0] << ": " << demo.Stdout();
        if (c.StdoutStart.empty()) {
            EXPECT_EQ(demo.Stdout(), "");
        }
        EXPECT_EQ(demo.Stderr(), c.Stderr) << c.Arguments[0];
    }
}

}  // namespace
}  // namespace kadrix::testing
