// A soak of the real demo program: minutes of random pointer and key input through XTest (no Esc, F1
// or Enter), with a window manager's ping every 20 ms to catch the program not getting round to its
// events. Reports the resident memory at the start and the end and every stall over 100 ms.
//   kadrix_soak_bench [seconds [launcher...]]   (default 120 s; a launcher such as heaptrack or
//   valgrind runs the demo under it)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto PingEvery = 20ms;
constexpr auto StallThreshold = 100ms;

pid_t StartDemo(std::vector<char*> command) {
    command.push_back(const_cast<char*>(KADRIX_DEMO_PATH));
    command.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command.data());
        std::perror("kadrix_soak_bench: cannot start the demo");
        _exit(127);
    }
    return pid;
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

bool IsViewableDemoWindow(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return false;
    const bool demo = std::string(hint.res_class ? hint.res_class : "") == "TForm1";
    XFree(hint.res_name);
    XFree(hint.res_class);
    XWindowAttributes attributes{};
    return demo && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The demo's window: a viewable child of the root (no window manager runs) of the demo's class. The
// class rather than the pid finds it also when a launcher runs the demo as a process of its own.
Window FindDemoWindow(Display* display) {
    for (int attempt = 0; attempt < 600; ++attempt) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i)
            if (IsViewableDemoWindow(display, children[i])) found = children[i];
        if (children) XFree(children);
        if (found) return found;
        std::this_thread::sleep_for(50ms);
    }
    return 0;
}

// The demo's own process: under a launcher, the child of ours whose command is the demo.
pid_t DemoProcess(pid_t started) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ifstream children("/proc/" + std::to_string(started) + "/task/" + std::to_string(started) + "/children");
        pid_t child = 0;
        if (!(children >> child)) return started;
        started = child;
    }
    return started;
}

class Soak {
public:
    Soak(Display* display, Window window, unsigned seed) : display_(display), window_(window), random_(seed) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window_, &attributes);
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &left_, &top_, &child);
        width_ = attributes.width;
        height_ = attributes.height;
        wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(display_, "_NET_WM_PING", False);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    }

    void Run(std::chrono::seconds length) {
        const auto end = Clock::now() + length;
        auto nextPing = Clock::now();
        while (Clock::now() < end) {
            RandomInput();
            if (Clock::now() >= nextPing) {
                SendPing();
                nextPing += PingEvery;
            }
            ReadAnswers();
            CheckOutstanding();
            std::this_thread::sleep_for(2ms);
        }
        ReleaseEverything();
    }

    const std::vector<double>& StallsMs() const { return stallsMs_; }
    long Pings() const { return serial_; }

private:
    void RandomInput() {
        switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
        case 0: case 1: case 2: case 3: MovePointer(); break;
        case 4: ToggleButton(1); break;
        case 5: ToggleButton(3); break;
        case 6: Wheel(); break;
        default: Key(); break;
        }
        XFlush(display_);
    }

    void MovePointer() {
        // Now and then past the window's edges: a drag keeps the pointer grabbed.
        const int x = std::uniform_int_distribution<int>(-40, width_ + 40)(random_);
        const int y = std::uniform_int_distribution<int>(-40, height_ + 40)(random_);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), left_ + x, top_ + y, CurrentTime);
    }

    void ToggleButton(unsigned button) {
        buttonDown_[button] = !buttonDown_[button];
        XTestFakeButtonEvent(display_, button, buttonDown_[button], CurrentTime);
    }

    void Wheel() {
        const unsigned button = std::uniform_int_distribution<int>(0, 1)(random_) ? 4 : 5;
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }

    void Key() {
        // Every key of the demo and the view but the three that close, open a box or resize.
        static const KeySym keys[] = {XK_Left, XK_Right, XK_Up, XK_Down, XK_equal, XK_minus, XK_q, XK_F2,
                                      XK_a, XK_KP_Add, XK_KP_Subtract, XK_space, XK_Shift_L, XK_Control_L};
        const KeySym key = keys[std::uniform_int_distribution<size_t>(0, std::size(keys) - 1)(random_)];
        const unsigned code = XKeysymToKeycode(display_, key);
        if (key == XK_Shift_L || key == XK_Control_L) {
            modifierDown_[key] = !modifierDown_[key];
            XTestFakeKeyEvent(display_, code, modifierDown_[key], CurrentTime);
            return;
        }
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
    }

    void ReleaseEverything() {
        for (auto& [button, down] : buttonDown_)
            if (down) XTestFakeButtonEvent(display_, button, False, CurrentTime);
        for (auto& [key, down] : modifierDown_)
            if (down) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, CurrentTime);
        XSync(display_, False);
    }

    void SendPing() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = wmProtocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping_);
        event.xclient.data.l[1] = ++serial_;
        event.xclient.data.l[2] = static_cast<long>(window_);
        XSendEvent(display_, window_, False, NoEventMask, &event);
        sent_[serial_] = Clock::now();
    }

    void ReadAnswers() {
        XEvent event;
        while (XCheckTypedEvent(display_, ClientMessage, &event)) {
            if (static_cast<Atom>(event.xclient.data.l[0]) != ping_) continue;
            auto found = sent_.find(event.xclient.data.l[1]);
            if (found == sent_.end()) continue;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - found->second).count();
            if (ms > StallThreshold.count()) stallsMs_.push_back(ms);
            sent_.erase(found);
        }
    }

    // A ping that stays unanswered well past the threshold is a stall even if no answer ever comes.
    void CheckOutstanding() {
        for (auto it = sent_.begin(); it != sent_.end();) {
            if (Clock::now() - it->second > 5s) {
                stallsMs_.push_back(5000);
                it = sent_.erase(it);
            } else {
                ++it;
            }
        }
    }

    Display* display_;
    Window window_;
    std::mt19937 random_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    Atom wmProtocols_ = 0, ping_ = 0;
    std::map<unsigned, bool> buttonDown_;
    std::map<KeySym, bool> modifierDown_;
    long serial_ = 0;
    std::map<long, Clock::time_point> sent_;
    std::vector<double> stallsMs_;
};

// Closes the demo as a window manager would, so that a launcher sees a normal end; true when it ended
// with status 0 within ten seconds.
bool CloseDemo(Display* display, Window window, pid_t demo) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(demo, &status, WNOHANG) == demo) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(50ms);
    }
    kill(demo, SIGKILL);
    waitpid(demo, &status, 0);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const auto length = std::chrono::seconds(argc > 1 ? std::atoi(argv[1]) : 120);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "kadrix_soak_bench: cannot open the X display\n");
        return 2;
    }
    const pid_t demo = StartDemo(std::vector<char*>(argv + std::min(argc, 2), argv + argc));
    const Window window = FindDemoWindow(display);
    if (!window) {
        std::fprintf(stderr, "kadrix_soak_bench: the demo's window did not appear\n");
        kill(demo, SIGKILL);
        return 2;
    }
    std::this_thread::sleep_for(500ms);
    const pid_t demoProcess = DemoProcess(demo);
    const long startKiB = ResidentKiB(demoProcess);
    Soak soak(display, window, 20261222);
    soak.Run(length);
    std::this_thread::sleep_for(500ms);
    const long endKiB = ResidentKiB(demoProcess);
    int status = 0;
    const bool alive = waitpid(demo, &status, WNOHANG) == 0;
    std::printf("soak: %lld s of random input, %ld pings\n", static_cast<long long>(length.count()), soak.Pings());
    std::printf("  resident memory: %ld KiB at the start, %ld KiB at the end\n", startKiB, endKiB);
    std::printf("  stalls over %lld ms: %zu", static_cast<long long>(StallThreshold.count()), soak.StallsMs().size());
    for (double ms : soak.StallsMs()) std::printf("  %.0f ms", ms);
    std::printf("\n  the demo %s\n", alive ? "is still running" : "ended during the soak");
    if (alive) std::printf("  asked to close, it %s\n", CloseDemo(display, window, demo) ? "ended with status 0" : "did not end well");
    XCloseDisplay(display);
    return alive ? 0 : 1;
}
