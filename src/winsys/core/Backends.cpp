// The backends this build has, and the window system in use by the process.
#include "Backends.h"

#include "X11Connect.h"

namespace winsys {

namespace core {

std::span<const BackendEntry> Backends() {
    static constexpr BackendEntry table[] = {
        {"x11", &x11::Connect},
    };
    return table;
}

}  // namespace core

namespace {

std::unique_ptr<WindowSystem> connected;
WindowSystem* installed = nullptr;

}  // namespace

std::unique_ptr<WindowSystem> ConnectToDisplay() {
    std::string attempts;
    for (const core::BackendEntry& backend : core::Backends()) {
        try {
            return backend.Connect();
        } catch (const DisplayUnavailable& error) {
            attempts += (attempts.empty() ? "" : "; ") + std::string(error.what());
        }
    }
    throw DisplayUnavailable(attempts);
}

WindowSystem& CurrentOrConnect() { return installed != nullptr ? *installed : Connect(); }

bool IsConnected() { return installed != nullptr; }

WindowSystem& Connect() {
    if (!connected) {
        connected = ConnectToDisplay();
    }
    if (installed == nullptr) {
        installed = connected.get();
    }
    return *installed;
}

WindowSystem* Install(WindowSystem* replacement) {
    WindowSystem* previous = installed;
    installed = replacement;
    return previous;
}

void Disconnect() {
    if (installed == connected.get()) {
        installed = nullptr;
    }
    connected.reset();
}

}  // namespace winsys
