// The message loop's pacing and cost: ticks delivered by one and by two 10 ms timers with the spread of
// their intervals, the CPU time the demo's spin takes per second, and the wake-ups of an idle loop.
// Figures depend on the machine and its load; read them as orders of magnitude.
#include "DemoScene.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned RunMs = 3000;

struct TickLog {
    std::vector<BenchClock::time_point> Times;
};

void PrintTicks(const char* what, const TickLog& log) {
    std::vector<double> intervals;
    for (size_t i = 1; i < log.Times.size(); ++i)
        intervals.push_back(std::chrono::duration<double, std::milli>(log.Times[i] - log.Times[i - 1]).count());
    std::sort(intervals.begin(), intervals.end());
    const auto at = [&](double q) {
        return intervals.empty() ? 0.0 : intervals[static_cast<size_t>(q * (intervals.size() - 1))];
    };
    std::printf("%-34s %7.1f ticks/s   interval ms: min %.2f  median %.2f  p99 %.2f  max %.2f\n", what,
                log.Times.size() * 1000.0 / RunMs, at(0), at(0.5), at(0.99), at(1));
}

void MeasureTimers(int count) {
    auto& ws = winsys::CurrentOrConnect();
    std::vector<TickLog> logs(count);
    std::vector<winsys::TimerId> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(ws.SetTimer(10, [&logs, i] { logs[i].Times.push_back(BenchClock::now()); }));
    RunLoopFor(RunMs);
    for (auto id : ids) ws.KillTimer(id);
    for (int i = 0; i < count; ++i) {
        const std::string what = std::to_string(count) + " timer(s) of 10 ms, timer " + std::to_string(i + 1);
        PrintTicks(what.c_str(), logs[i]);
    }
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

void MeasureSpin() {
    BenchForm form;
    form.Show();
    RunLoopFor(200);
    const float phiBefore = form.CameraPhi;
    const double cpuBefore = CpuSeconds();
    RunLoopFor(RunMs);
    const double cpu = CpuSeconds() - cpuBefore;
    const double ticks = form.CameraPhi - phiBefore;  // the spin turns one degree per tick
    std::printf("%-34s %7.1f ticks/s   CPU %.1f%% of one core in this process (the display server's own not counted)\n",
                "demo spin (frame per tick)", ticks * 1000.0 / RunMs, 100.0 * cpu * 1000.0 / RunMs);
}

long VoluntarySwitches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return -1;
}

// A child process runs a loop with a window and no timer; its voluntary context switches over the run
// count its wake-ups. It forks before this process connects, so the two share no X connection.
void MeasureIdleWakeups() {
    const pid_t child = fork();
    if (child == 0) {
        winsys::Connect();
        BenchForm form;
        form.InertiaTimer->SetEnabled(false);
        form.Show();
        winsys::CurrentOrConnect().RunMessageLoop();
        _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long before = VoluntarySwitches(child);
    std::this_thread::sleep_for(std::chrono::milliseconds(RunMs));
    const long after = VoluntarySwitches(child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::printf("%-34s %7.1f wake-ups/s\n", "idle loop, window shown, no timer", (after - before) * 1000.0 / RunMs);
}

}  // namespace

int main() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    std::printf("Message loop, %u ms per measurement, %s display %s\n", RunMs, wayland != nullptr ? "Wayland" : "X",
                wayland != nullptr ? wayland : x11 != nullptr ? x11 : "(none)");
    MeasureIdleWakeups();
    winsys::Connect();
    MeasureTimers(1);
    MeasureTimers(2);
    MeasureSpin();
    winsys::Disconnect();
    return 0;
}
