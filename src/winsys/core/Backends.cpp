// The backends this build has, and the window system in use by the process.
#include "Backends.h"

#include "BackendModule.h"
#include "TitleGuard.h"
#include "X11Connect.h"

#include <cstdlib>
#include <utility>

namespace winsys {

namespace core {

namespace {

// A variable set to an empty string counts as not set, so WAYLAND_DISPLAY="" alone does not make
// Wayland a candidate.
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool WaylandNamed() { return Set("WAYLAND_DISPLAY") || Set("WAYLAND_SOCKET"); }
bool AlwaysNamed() { return true; }

}  // namespace

std::span<const BackendEntry> Backends() {
    // The order here is the order of the attempts, and ConnectNamed reads entry 0 as Wayland's, so
    // Wayland has to stay first. The table is static because the span and the pointers from
    // Attempts refer into it after the call.
    static const BackendEntry table[] = {
        {Backend::Wayland, "wayland", &WaylandNamed, &ConnectWaylandModule, "Wayland: WAYLAND_DISPLAY is not set"},
        {Backend::X11, "x11", &AlwaysNamed, &x11::Connect, ""},
        {Backend::Offscreen, "offscreen", &AlwaysNamed, &ConnectOffscreenModule, ""},
    };
    return table;
}

// Picks entries in table order, each at most once. Automatic gives Wayland and X11; X11 with
// offscreenLast gives X11, then Offscreen; Offscreen gives itself alone.
std::vector<const BackendEntry*> Attempts(Backend backend, bool offscreenLast) {
    std::vector<const BackendEntry*> attempts;
    for (const BackendEntry& entry : Backends()) {
        const bool automatic = backend == Backend::Automatic && entry.Which != Backend::Offscreen;
        const bool last = offscreenLast && entry.Which == Backend::Offscreen && backend != Backend::Offscreen;
        if (entry.Which == backend || automatic || last) attempts.push_back(&entry);
    }
    return attempts;
}

std::string JoinFailures(const std::vector<std::string>& failures) {
    std::string line;
    for (const std::string& failure : failures) line += (line.empty() ? "" : "; and ") + failure;
    return line;
}

}  // namespace core

namespace {

// The connection is owned here, while installed only points at the window system in use: this one,
// or a replacement from Install that its caller owns.
std::unique_ptr<WindowSystem> connected;
std::string connectedName;
WindowSystem* installed = nullptr;
// What the program chose; nothing until it does.
std::optional<std::pair<Backend, bool>> chosen;

// Returns the first backend that connects and writes name only then. Only DisplayUnavailable moves
// on to the next entry; any other exception leaves at once.
std::unique_ptr<WindowSystem> ConnectNamed(Backend backend, bool offscreenLast, std::string& name) {
    std::vector<std::string> failures;
    for (const core::BackendEntry* entry : core::Attempts(backend, offscreenLast)) {
        // Automatically, a backend whose server the environment does not name is not tried: a program on
        // X11 then loads nothing of Wayland.
        if (backend == Backend::Automatic && !entry->Named()) {
            // A skipped backend leaves its reason too, so with WAYLAND_DISPLAY unset failures[0]
            // is Wayland's text and failures[1] is X11's, which the short message below relies on.
            failures.emplace_back(entry->NotNamed);
            continue;
        }
        try {
            // Whatever the backend, no title reaches the desktop that could break or drive it.
            std::unique_ptr<WindowSystem> system = core::GuardTitles(entry->Connect());
            name = entry->Name;
            return system;
        } catch (const DisplayUnavailable& error) {
            failures.emplace_back(error.what());
        }
    }
    // Where only X11 was tried in earnest, its words stand alone, as they always have.
    if (failures.size() == 2 && backend == Backend::Automatic && !offscreenLast && !core::Backends()[0].Named())
        throw DisplayUnavailable(failures[1] + " (and WAYLAND_DISPLAY is not set)");
    throw DisplayUnavailable(core::JoinFailures(failures));
}

// The program's choice, else the environment's.
std::pair<Backend, bool> BackendToConnect() {
    if (chosen) return *chosen;
    const BackendRequest request = RequestedBackend(std::nullopt);
    if (!request.Which) {
        throw DisplayUnavailable("unknown backend '" + request.Name + "'" + request.Source +
                                 " (wayland, x11, offscreen or auto)");
    }
    // The environment can name a backend but not ask for the offscreen fallback; only
    // ChooseBackend can.
    return {*request.Which, false};
}

}  // namespace

// Makes a separate connection that the caller owns; the process's current window system is neither
// used nor changed.
std::unique_ptr<WindowSystem> ConnectToDisplay(Backend backend, bool offscreenLast) {
    std::string name;
    return ConnectNamed(backend, offscreenLast, name);
}

// Read only when Connect has no connection yet, so a choice made later waits until after
// Disconnect.
void ChooseBackend(Backend backend, bool offscreenLast) { chosen = {backend, offscreenLast}; }

std::optional<Backend> BackendNamed(const std::string& name) {
    if (name == "auto" || name.empty()) return Backend::Automatic;
    for (const core::BackendEntry& entry : core::Backends()) {
        if (name == entry.Name) return entry.Which;
    }
    return std::nullopt;
}

// A given option wins even when empty: it then means automatic, and KADRIX_BACKEND is not read. An
// unknown name leaves Which empty, with Name and Source kept for the error text.
BackendRequest RequestedBackend(const std::optional<std::string>& option) {
    BackendRequest request;
    if (option) {
        request.Name = *option;
    } else if (const char* named = std::getenv("KADRIX_BACKEND"); named != nullptr && *named != '\0') {
        request.Name = named;
        request.Source = " in KADRIX_BACKEND";
    }
    request.Which = BackendNamed(request.Name);
    return request;
}

std::string ConnectedBackendName() { return connected && installed == connected.get() ? connectedName : ""; }

WindowSystem& CurrentOrConnect() { return installed != nullptr ? *installed : Connect(); }

bool IsConnected() { return installed != nullptr; }

// A failed attempt throws before connected is set, so the next call tries again. An installed
// replacement stays in use even when a connection is made here.
WindowSystem& Connect() {
    if (!connected) {
        const auto [backend, offscreenLast] = BackendToConnect();
        connected = ConnectNamed(backend, offscreenLast, connectedName);
    }
    if (installed == nullptr) {
        installed = connected.get();
    }
    return *installed;
}

// Takes no ownership: the replacement must outlive its use. The returned pointer lets the caller
// put the previous one back, and null makes CurrentOrConnect fall back to Connect.
WindowSystem* Install(WindowSystem* replacement) {
    WindowSystem* previous = installed;
    installed = replacement;
    return previous;
}

void Disconnect() {
    // Cleared before the owned system is destroyed, so that no dangling pointer stays in use; a
    // replacement remains installed.
    if (installed == connected.get()) {
        installed = nullptr;
    }
    connected.reset();
    connectedName.clear();
}

}  // namespace winsys
