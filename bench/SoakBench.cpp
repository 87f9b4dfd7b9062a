// A soak of the real demo program: minutes of random pointer and key input through XTest (no Esc, F1
// or Enter), with a window manager's ping every 20 ms to catch the program not getting round to its
// events. Reports the resident memory at the start and the end and every stall over 100 ms.
//   kadrix_soak_bench [seconds [launcher path, its arguments...]]
// The default is 120 s; a launcher such as /usr/bin/heaptrack or /usr/bin/valgrind runs the demo.
#include "ChildProcess.h"
#include "DemoBinary.h"
#include "Input.h"
#include "WaitUntil.h"
#include "XProbe.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kadrix::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto PingEvery = 20ms;
constexpr auto StallThreshold = 100ms;
constexpr auto Unanswered = 5s;

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The demo's window, found by its class (the one the end-to-end tests check): under a launcher the
// demo is not the process we started.
WindowId WaitForDemoWindow(const XProbe& probe) {
    std::optional<WindowId> found;
    WaitUntil(
        [&] {
            for (WindowId window : probe.TopLevelWindows()) {
                const auto windowClass = probe.Class(window);
                if (windowClass && windowClass->className == DemoWindowClass && probe.Viewable(window)) found = window;
            }
            return found.has_value();
        },
        60s, 50ms);
    return found.value_or(0);
}

// Pings the window as a window manager does and keeps the round trips that took too long.
class PingWatch {
public:
    PingWatch(Display* display, WindowId window)
        : display_(display),
          window_(window),
          protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
          ping_(XInternAtom(display, "_NET_WM_PING", False)) {
        // The answers go to the root window.
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    }

    void Send() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping_);
        event.xclient.data.l[1] = ++serial_;
        event.xclient.data.l[2] = static_cast<long>(window_);
        XSendEvent(display_, window_, False, NoEventMask, &event);
        XFlush(display_);
        sent_[serial_] = Clock::now();
    }

    void ReadAnswers() {
        XEvent event;
        while (XCheckTypedEvent(display_, ClientMessage, &event)) {
            if (static_cast<Atom>(event.xclient.data.l[0]) != ping_) continue;
            auto found = sent_.find(event.xclient.data.l[1]);
            if (found == sent_.end()) continue;
            Note(Clock::now() - found->second);
            sent_.erase(found);
        }
        // A ping that stays unanswered is a stall even if no answer ever comes.
        for (auto it = sent_.begin(); it != sent_.end();) {
            if (Clock::now() - it->second <= Unanswered) {
                ++it;
                continue;
            }
            Note(Unanswered);
            it = sent_.erase(it);
        }
    }

    long Pings() const { return serial_; }
    const std::vector<double>& StallsMs() const { return stallsMs_; }

private:
    void Note(Clock::duration roundTrip) {
        if (roundTrip > StallThreshold)
            stallsMs_.push_back(std::chrono::duration<double, std::milli>(roundTrip).count());
    }

    Display* display_;
    WindowId window_;
    Atom protocols_, ping_;
    long serial_ = 0;
    std::map<long, Clock::time_point> sent_;
    std::vector<double> stallsMs_;
};

// Random input of the kinds a person gives the demo.
class RandomHand {
public:
    RandomHand(const XProbe& probe, Input& input, WindowId window)
        : input_(input), area_(probe.ClientGeometry(window)), random_(20261222) {}

    void Act() {
        switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
        case 0:
        case 1:
        case 2:
        case 3: MovePointer(); break;
        case 4: ToggleButton(1); break;
        case 5: ToggleButton(3); break;
        case 6: Wheel(); break;
        default: Key(); break;
        }
    }

    void LetGo() {
        for (auto& [button, down] : buttonsDown_)
            if (down) input_.ReleaseButton(button);
        for (auto& [key, down] : modifiersDown_)
            if (down) input_.ReleaseKey(key);
    }

private:
    void MovePointer() {
        // Now and then past the window's edges: a drag keeps the pointer grabbed.
        const int x = std::uniform_int_distribution<int>(-40, area_.width + 40)(random_);
        const int y = std::uniform_int_distribution<int>(-40, area_.height + 40)(random_);
        input_.MovePointerOnScreen({area_.x + x, area_.y + y});
    }

    void ToggleButton(int button) {
        bool& down = buttonsDown_[button];
        down = !down;
        down ? input_.PressButton(button) : input_.ReleaseButton(button);
    }

    void Wheel() {
        const int button = std::uniform_int_distribution<int>(0, 1)(random_) ? 4 : 5;
        input_.PressButton(button);
        input_.ReleaseButton(button);
    }

    void Key() {
        // Every key of the demo and the view but the three that close, open a box or resize.
        static const KeySymbol keys[] = {XK_Left,        XK_Right, XK_Up,      XK_Down,     XK_equal,
                                         XK_minus,       XK_q,     XK_F2,      XK_a,        XK_KP_Add,
                                         XK_KP_Subtract, XK_space, XK_Shift_L, XK_Control_L};
        const KeySymbol key = keys[std::uniform_int_distribution<size_t>(0, std::size(keys) - 1)(random_)];
        if (key == XK_Shift_L || key == XK_Control_L) {
            bool& down = modifiersDown_[key];
            down = !down;
            down ? input_.PressKey(key) : input_.ReleaseKey(key);
            return;
        }
        input_.TapKey(key);
    }

    Input& input_;
    Rect area_;
    std::mt19937 random_;
    std::map<int, bool> buttonsDown_;
    std::map<KeySymbol, bool> modifiersDown_;
};

ChildProcess StartDemo(int argc, char** argv) {
    if (argc <= 2) return ChildProcess(DemoBinary());
    std::vector<std::string> arguments(argv + 3, argv + argc);
    arguments.push_back(DemoBinary());
    return ChildProcess(argv[2], arguments);
}

}  // namespace

int main(int argc, char** argv) {
    const auto length = std::chrono::seconds(argc > 1 ? std::atoi(argv[1]) : 120);
    XProbe probe;
    Input input(probe);
    ChildProcess demo = StartDemo(argc, argv);
    const WindowId window = WaitForDemoWindow(probe);
    if (!window) {
        std::fprintf(stderr, "kadrix_soak_bench: the demo's window did not appear\n%s", demo.Stderr().c_str());
        return 2;
    }
    const pid_t demoPid = probe.Pid(window).value_or(demo.Pid());
    std::this_thread::sleep_for(500ms);
    const long startKiB = ResidentKiB(demoPid);

    input.Focus(window);
    PingWatch pings(probe.Connection(), window);
    RandomHand hand(probe, input, window);
    const auto end = Clock::now() + length;
    for (auto nextPing = Clock::now(); Clock::now() < end; std::this_thread::sleep_for(2ms)) {
        hand.Act();
        if (Clock::now() >= nextPing) {
            pings.Send();
            nextPing += PingEvery;
        }
        pings.ReadAnswers();
    }
    hand.LetGo();
    std::this_thread::sleep_for(500ms);
    const long endKiB = ResidentKiB(demoPid);
    const bool alive = demo.Running();

    std::printf("soak: %lld s of random input, %ld pings\n", static_cast<long long>(length.count()), pings.Pings());
    std::printf("  resident memory: %ld KiB at the start, %ld KiB at the end\n", startKiB, endKiB);
    std::printf("  stalls over %lld ms: %zu", static_cast<long long>(StallThreshold.count()), pings.StallsMs().size());
    for (double ms : pings.StallsMs()) std::printf("  %.0f ms", ms);
    std::printf("\n  the demo %s\n", alive ? "is still running" : "ended during the soak");
    if (!alive) return 1;
    // Closed as a window manager would, so that a launcher sees a normal end.
    input.SendDeleteWindow(window);
    const auto status = demo.WaitForExit(30s);
    std::printf("  asked to close, it %s\n", status ? status->ToString().c_str() : "did not end");
    return status == ExitStatus::Exited(0) ? 0 : 1;
}
