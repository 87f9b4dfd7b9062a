// Start-up of the demo beside a plain Xlib/GLX program drawing the same scene (plain-glx-cube): each is
// started in turn, and timed from the launch until its window shows the lit cube, seen from outside by
// reading the pixels at the window's middle. Reports the median of each and the median of the ratios
// of neighbouring pairs (demo / plain), which holds when the machine's speed drifts.
//   kadrix_startup_bench [runs]   (default 21)
#include "Capture.h"
#include "ChildProcess.h"
#include "DemoBinary.h"
#include "Input.h"
#include "Median.h"
#include "XProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kadrix::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Milliseconds from the launch to the cube on screen, looked for every millisecond.
double TimeToCube(const XProbe& probe, const std::string& program) {
    const auto start = Clock::now();
    ChildProcess child(program);
    std::optional<WindowId> window;
    for (;;) {
        if (Clock::now() - start > 20s) throw std::runtime_error(program + " showed no cube within 20 s");
        try {
            if (!window) window = probe.FindWindow({.pid = child.Pid(), .title = std::nullopt});
            if (window) {
                const Rect client = probe.ClientGeometry(*window);
                const Image middle =
                    CaptureWindow(probe, *window, Rect{client.width / 2 - 20, client.height / 2 - 20, 40, 40});
                if (middle.CountPixels([](Rgb c) { return c.r > 100; }) > 100) break;
            }
        } catch (const std::runtime_error&) {
            // not viewable yet
        }
        std::this_thread::sleep_for(1ms);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    Input(probe).SendDeleteWindow(*window);
    child.WaitForExit(5s);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
    XProbe probe;
    std::vector<double> demo, plain, ratios;
    TimeToCube(probe, PLAIN_GLX_CUBE);  // warm-up: the driver and the fonts into the page cache
    TimeToCube(probe, DemoBinary());
    for (int run = 0; run < runs; ++run) {
        plain.push_back(TimeToCube(probe, PLAIN_GLX_CUBE));
        demo.push_back(TimeToCube(probe, DemoBinary()));
        ratios.push_back(demo.back() / plain.back());
    }
    std::printf("launch to the first frame showing the cube, %d runs each, in turn\n", runs);
    std::printf("  kadrix-demo      median %7.1f ms  (min %.1f, max %.1f)\n", Median(demo),
                *std::min_element(demo.begin(), demo.end()), *std::max_element(demo.begin(), demo.end()));
    std::printf("  plain Xlib/GLX   median %7.1f ms  (min %.1f, max %.1f)\n", Median(plain),
                *std::min_element(plain.begin(), plain.end()), *std::max_element(plain.begin(), plain.end()));
    std::printf("  ratio demo/plain median %.3f  (min %.3f, max %.3f)\n", Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
