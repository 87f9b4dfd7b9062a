// The demo's command line, with no display at all: --help and --version answer and end, anything else
// it does not know ends it with one line and status 2, and none of them opens a window; without a
// display server of the backend chosen, one line says so, with status 1.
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
        std::string Backend = "";  // KADRIX_BACKEND
    } cases[] = {
        {{"--help"}, 0, "Usage: kadrix-demo [OPTION]\n", ""},
        {{"-h"}, 0, "Usage: kadrix-demo [OPTION]\n", ""},
        {{"--version"}, 0, "kadrix-demo 2.0.0\n", ""},
        {{"--frob"}, 2, "", "kadrix-demo: unknown option '--frob' (see kadrix-demo --help)\n"},
        {{"-x"}, 2, "", "kadrix-demo: unknown option '-x' (see kadrix-demo --help)\n"},
        {{"file.obj"}, 2, "", "kadrix-demo: unexpected argument 'file.obj' (see kadrix-demo --help)\n"},
        {{"--backend=mir"}, 2, "", "kadrix-demo: unknown backend 'mir' (wayland, x11 or auto)\n"},
        {{"--backend=offscreen"}, 2, "", "kadrix-demo: unknown backend 'offscreen' (wayland, x11 or auto)\n"},
        {{"--backend"}, 2, "", "kadrix-demo: option '--backend' needs a value (see kadrix-demo --help)\n"},
        {{"--version"}, 2, "", "kadrix-demo: unknown backend 'sdl' in KADRIX_BACKEND (wayland, x11 or auto)\n", "sdl"},
        // With no display server of either kind, one line names both attempts.
        {{},
         1,
         "",
         "kadrix-demo: cannot open an X display: DISPLAY is not set (start the program inside an X session, or set "
         "DISPLAY to a running X server, e.g. DISPLAY=:0) (and WAYLAND_DISPLAY is not set)\n"},
        {{"--backend=wayland"}, 1, "", "kadrix-demo: Wayland: WAYLAND_DISPLAY is not set\n"},
        {{}, 1, "", "kadrix-demo: Wayland: WAYLAND_DISPLAY is not set\n", "wayland"},
    };
    for (const auto& c : cases) {
        ChildProcess demo(
            DemoBinary(), c.Arguments,
            {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"WAYLAND_SOCKET", ""}, {"KADRIX_BACKEND", c.Backend}});
        const auto status = demo.WaitForExit(10s);
        const std::string what = c.Arguments.empty() ? "KADRIX_BACKEND=" + c.Backend : c.Arguments[0];
        ASSERT_TRUE(status.has_value()) << what;
        EXPECT_EQ(*status, ExitStatus::Exited(c.Status)) << what;
        EXPECT_EQ(demo.Stdout().rfind(c.StdoutStart, 0), 0u) << what << ": " << demo.Stdout();
        if (c.StdoutStart.empty()) {
            EXPECT_EQ(demo.Stdout(), "");
        }
        EXPECT_EQ(demo.Stderr(), c.Stderr) << what;
    }
}

}  // namespace
}  // namespace kadrix::testing
