// Connects, shows a window, says "ready" and sleeps in the message loop until its X server goes away.
#include "winsys/WindowSystem.h"

#include <cstdio>

namespace {

class IgnoringSink : public winsys::MessageSink {
public:
    void HandleMessage(winsys::Message&) override {}
};

}  // namespace

int main() {
    winsys::WindowSystem& system = winsys::Connect();
    IgnoringSink sink;
    winsys::HWND window = system.CreateWindow({0, 0, 100, 100, "Lost", "TKadrixForm"}, &sink);
    system.ShowWindow(window, winsys::SW_SHOW);
    std::puts("ready");
    std::fflush(stdout);
    return system.RunMessageLoop();
}
