// The demo as a Wayland client beside a plain wayland-egl program drawing the same scene
// (plain-wayland-cube), on the test's own weston (run-with-weston.sh): launch to the first frame, seen
// from outside as the moment the compositor maps the window (its first buffer is its first frame);
// then, with each spinning on its 10 ms clock, the CPU time per second and the resident memory.
// Medians, and the median of the ratios of neighbouring pairs (demo / plain).
//   kadrix_wayland_startup_bench [runs]   (default 21)
#include "ChildProcess.h"
#include "DemoBinary.h"
#include "Median.h"
#include "ProcessorTime.h"
#include "WestonInput.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kadrix::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Program {
    std::string Path;
    std::string Title;
};

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

struct Run {
    double LaunchMs = 0;
    double CpuPercent = 0;
    double ResidentMiB = 0;
};

Run Measure(WestonInput& input, const Program& program, bool steady) {
    const auto start = Clock::now();
    ChildProcess child(program.Path);
    while (!input.Find(program.Title)) {
        if (Clock::now() - start > 20s) throw std::runtime_error(program.Path + " showed no window within 20 s");
        std::this_thread::sleep_for(1ms);
    }
    Run run;
    run.LaunchMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (steady) {
        std::this_thread::sleep_for(500ms);
        const double before = ProcessorSeconds(child.Pid());
        std::this_thread::sleep_for(3s);
        run.CpuPercent = (ProcessorSeconds(child.Pid()) - before) / 3 * 100;
        run.ResidentMiB = ResidentKiB(child.Pid()) / 1024.0;
    }
    child.Kill(SIGTERM);
    child.WaitForExit(5s);
    return run;
}

void Print(const char* what, const std::vector<double>& values, const char* unit) {
    std::printf("  %-18s median %8.3f %s  (min %.3f, max %.3f)\n", what, Median(values), unit,
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
    WestonInput input;
    const Program demo{DemoBinary(), "Kadrix, OpenGL"};
    const Program plain{PLAIN_WAYLAND_CUBE, "Plain Wayland cube"};
    Measure(input, plain, false);  // warm-up: the driver, libdecor's plugin and the fonts into the page cache
    Measure(input, demo, false);
    std::vector<double> demoMs, plainMs, ratios;
    for (int i = 0; i < runs; ++i) {
        plainMs.push_back(Measure(input, plain, false).LaunchMs);
        demoMs.push_back(Measure(input, demo, false).LaunchMs);
        ratios.push_back(demoMs.back() / plainMs.back());
    }
    std::printf("Wayland: launch to the first frame (the window mapped), %d runs each, in turn\n", runs);
    Print("kadrix-demo", demoMs, "ms");
    Print("plain wayland-egl", plainMs, "ms");
    Print("ratio demo/plain", ratios, "");
    std::vector<double> demoCpu, plainCpu, cpuRatios, demoRss, plainRss;
    for (int i = 0; i < 5; ++i) {
        const Run p = Measure(input, plain, true);
        const Run d = Measure(input, demo, true);
        plainCpu.push_back(p.CpuPercent);
        demoCpu.push_back(d.CpuPercent);
        cpuRatios.push_back(d.CpuPercent / p.CpuPercent);
        plainRss.push_back(p.ResidentMiB);
        demoRss.push_back(d.ResidentMiB);
    }
    std::printf("Wayland: spinning at a frame a 10 ms tick, 3 s each, 5 runs in turn\n");
    Print("CPU kadrix-demo", demoCpu, "% of one core");
    Print("CPU plain", plainCpu, "% of one core");
    Print("ratio demo/plain", cpuRatios, "");
    Print("RSS kadrix-demo", demoRss, "MiB");
    Print("RSS plain", plainRss, "MiB");
    return 0;
}
