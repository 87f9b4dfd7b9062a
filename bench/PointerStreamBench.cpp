// A stream of pointer motion at 1000 events a second through XTest during a left drag on the demo's
// scene: how long a motion waits until the frame that shows it has been swapped, and how many frames
// are drawn per second. A second X connection on its own thread plays the pointer; the view runs the
// real message loop on the main thread, and a stand-in window system notes each swap.
#include "DemoScene.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int StreamMs = 6000;
constexpr int EventsPerSecond = 1000;
// Motion i goes to a point of its own (the stream is shorter than Columns * Rows), so the pointer
// position a frame shows tells which motion it shows.
constexpr int Columns = 600;
constexpr int Rows = 300;
static_assert(StreamMs * EventsPerSecond / 1000 <= Columns * Rows);

struct Swap {
    BenchClock::time_point Time;
    int X, Y;
};

class SwapLog : public winsys::ForwardingWindowSystem {
public:
    using ForwardingWindowSystem::ForwardingWindowSystem;
    BenchForm* Form = nullptr;
    std::vector<Swap> Swaps;

    winsys::BOOL SwapBuffers(winsys::HDC dc) override {
        const winsys::BOOL result = inner_.SwapBuffers(dc);
        if (Form) Swaps.push_back({BenchClock::now(), Form->LastMouseX, Form->LastMouseY});
        return result;
    }
};

// Where motion i goes, in client coordinates.
int MotionX(int i) { return 100 + i % Columns; }
int MotionY(int i) { return 50 + i / Columns; }
int MotionIndex(int x, int y) { return (x - 100) + (y - 50) * Columns; }

// Plays the drag: press at the window's centre, then the stream, then the release.
void PlayPointer(int originX, int originY, std::vector<BenchClock::time_point>& sent) {
    Display* display = XOpenDisplay(nullptr);
    const int screen = DefaultScreen(display);
    XTestFakeMotionEvent(display, screen, originX + 400, originY + 250, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    const auto start = BenchClock::now();
    const int count = StreamMs * EventsPerSecond / 1000;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000LL / EventsPerSecond));
        XTestFakeMotionEvent(display, screen, originX + MotionX(i), originY + MotionY(i), CurrentTime);
        XFlush(display);
        sent.push_back(BenchClock::now());
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

double Percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * (values.size() - 1))];
}

}  // namespace

int main() {
    SwapLog log(winsys::Connect());
    winsys::WindowSystem* real = winsys::Install(&log);
    {
        BenchForm form;
        form.InertiaTimer->SetEnabled(false);
        form.Show();
        RunLoopFor(300);
        int left = 0, top = 0, width = 0, height = 0;
        winsys::CurrentOrConnect().GetWindowRect(form.Handle(), left, top, width, height);
        log.Form = &form;

        std::vector<BenchClock::time_point> sent;
        sent.reserve(StreamMs * EventsPerSecond / 1000);
        std::thread pointer(PlayPointer, left, top, std::ref(sent));
        RunLoopFor(StreamMs + 300);
        pointer.join();
        log.Form = nullptr;

        std::vector<double> delays, firstSecond, lastSecond;
        int drawn = 0;
        for (const Swap& swap : log.Swaps) {
            if (swap.X < 100 || swap.Y < 50) continue;  // frames before the stream reached the window
            const int i = MotionIndex(swap.X, swap.Y);
            if (i < 0 || i >= static_cast<int>(sent.size())) continue;
            const double ms = std::chrono::duration<double, std::milli>(swap.Time - sent[i]).count();
            delays.push_back(ms);
            ++drawn;
            if (i < EventsPerSecond) firstSecond.push_back(ms);
            if (i >= static_cast<int>(sent.size()) - EventsPerSecond) lastSecond.push_back(ms);
        }
        std::printf("pointer stream: %zu motions at %d/s over %d ms during a left drag\n", sent.size(), EventsPerSecond,
                    StreamMs);
        std::printf("  frames drawn per second     %.1f\n", drawn * 1000.0 / StreamMs);
        std::printf("  motion to swapped frame ms  median %.2f  p99 %.2f  max %.2f\n", Percentile(delays, 0.5),
                    Percentile(delays, 0.99), Percentile(delays, 1));
        std::printf("  median in the first second %.2f, in the last second %.2f (no backlog: they stay alike)\n",
                    Percentile(firstSecond, 0.5), Percentile(lastSecond, 0.5));
    }
    winsys::Install(real);
    winsys::Disconnect();
    return 0;
}
