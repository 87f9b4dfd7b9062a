// The source side of a Wayland drag and drop for the tests, as a file manager plays it: a window of its
// own where the test seat presses the button, a drag from there offering the types (text/uri-list by
// default) to be copied, and the list written to whoever asks for it.
//   wayland-drag-source [--type T]... [--no-send] [--nul-for C] LINE...
// The list is the LINEs, each ended by CRLF, with each character C sent as a NUL byte (--nul-for); with
// --no-send, nothing is written (the pipe stays open).
// What happens goes to stdout, one line each: "ready" once the window is shown; "pointer in" when the
// pointer comes into it; "dragging"; "target TYPE" or "target none"; "action copy" or "action none";
// "sent TYPE"; "dropped"; "finished" or "cancelled". Status 0 once finished or cancelled, 1 when neither
// comes within twenty seconds.
#include "xdg-shell-client-protocol.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int Side = 200;

struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_seat* seat = nullptr;
    wl_data_device_manager* manager = nullptr;
    wl_surface* surface = nullptr;
    wl_pointer* pointer = nullptr;
    wl_data_device* device = nullptr;
    wl_data_source* source = nullptr;
    std::vector<std::string> types;
    std::string list;
    bool send = true;
    bool shown = false;
    bool done = false;
    bool dragging = false;      // start_drag sent; "dragging" not said yet
    std::vector<int> heldOpen;  // the pipes of --no-send
    wl_buffer* buffer = nullptr;
    std::vector<wl_data_offer*> offers;  // what the compositor offers this client's own data device
};

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto& client = *static_cast<Client*>(data);
    const std::string which = interface;
    if (which == wl_compositor_interface.name)
        client.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (which == wl_shm_interface.name)
        client.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (which == xdg_wm_base_interface.name)
        client.shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (which == wl_seat_interface.name && client.seat == nullptr)
        client.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (which == wl_data_device_manager_interface.name && version >= 3)
        client.manager = static_cast<wl_data_device_manager*>(
            wl_registry_bind(registry, name, &wl_data_device_manager_interface, 3));
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener RegistryListener{Global, GlobalRemove};

void Ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
constexpr xdg_wm_base_listener ShellListener{Ping};

// A grey square in shared memory.
wl_buffer* Picture(Client& client) {
    const int stride = Side * 4, size = stride * Side;
    const int fd = memfd_create("drag-source", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
    void* pixels = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    std::memset(pixels, 0x80, static_cast<std::size_t>(size));
    munmap(pixels, static_cast<std::size_t>(size));
    wl_shm_pool* pool = wl_shm_create_pool(client.shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, Side, Side, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto& client = *static_cast<Client*>(data);
    xdg_surface_ack_configure(surface, serial);
    if (client.shown) return;
    client.buffer = Picture(client);
    wl_surface_attach(client.surface, client.buffer, 0, 0);
    wl_surface_commit(client.surface);
    client.shown = true;
    Say("ready");
}
constexpr xdg_surface_listener SurfaceListener{SurfaceConfigure};
void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void ToplevelClose(void*, xdg_toplevel*) {}
// Bound at version 1: the later events never come.
constexpr xdg_toplevel_listener ToplevelListener{ToplevelConfigure, ToplevelClose, nullptr, nullptr};

void Target(void*, wl_data_source*, const char* type) {
    Say(std::string("target ") + (type != nullptr ? type : "none"));
}
void Send(void* data, wl_data_source*, const char* type, std::int32_t fd) {
    auto& client = *static_cast<Client*>(data);
    Say(std::string("sent ") + type);
    if (!client.send) {
        client.heldOpen.push_back(fd);
        return;
    }
    std::size_t at = 0;
    while (at < client.list.size()) {
        const ssize_t wrote = write(fd, client.list.data() + at, client.list.size() - at);
        if (wrote <= 0) break;
        at += static_cast<std::size_t>(wrote);
    }
    close(fd);
}
void Cancelled(void* data, wl_data_source*) {
    Say("cancelled");
    static_cast<Client*>(data)->done = true;
}
void DropPerformed(void*, wl_data_source*) { Say("dropped"); }
void Finished(void* data, wl_data_source*) {
    Say("finished");
    static_cast<Client*>(data)->done = true;
}
void Action(void*, wl_data_source*, std::uint32_t action) {
    Say(action == WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY ? "action copy" : "action none");
}
constexpr wl_data_source_listener SourceListener{Target, Send, Cancelled, DropPerformed, Finished, Action};

// The drag passes over this client's own window too: the offers it brings are kept to be freed.
void DataOffer(void* data, wl_data_device*, wl_data_offer* offer) {
    static_cast<Client*>(data)->offers.push_back(offer);
}
void DeviceEnter(void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {}
void DeviceLeave(void*, wl_data_device*) {}
void DeviceMotion(void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void DeviceDrop(void*, wl_data_device*) {}
void Selection(void*, wl_data_device*, wl_data_offer*) {}
constexpr wl_data_device_listener DeviceListener{DataOffer,    DeviceEnter, DeviceLeave,
                                                 DeviceMotion, DeviceDrop,  Selection};

void Enter(void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) { Say("pointer in"); }
void Leave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}
void Motion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void Button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t, std::uint32_t state) {
    auto& client = *static_cast<Client*>(data);
    if (state != WL_POINTER_BUTTON_STATE_PRESSED || client.source != nullptr) return;
    // The press's serial starts the drag, from the window it was made in.
    client.source = wl_data_device_manager_create_data_source(client.manager);
    wl_data_source_add_listener(client.source, &SourceListener, &client);
    for (const std::string& type : client.types) wl_data_source_offer(client.source, type.c_str());
    wl_data_source_set_actions(client.source, WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY);
    wl_data_device_start_drag(client.device, client.source, client.surface, nullptr, serial);
    client.dragging = true;
}
void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
constexpr wl_pointer_listener PointerListener{Enter,   Leave,   Motion,  Button,  Axis,
                                              nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

int main(int argc, char** argv) {
    Client client;
    char nul = '\0';
    int at = 1;
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
        if (std::strcmp(argv[at], "--type") == 0 && at + 1 < argc)
            client.types.push_back(argv[++at]);
        else if (std::strcmp(argv[at], "--no-send") == 0)
            client.send = false;
        else if (std::strcmp(argv[at], "--nul-for") == 0 && at + 1 < argc)
            nul = argv[++at][0];
    }
    for (; at < argc; ++at) client.list += std::string(argv[at]) + "\r\n";
    if (nul != '\0') std::replace(client.list.begin(), client.list.end(), nul, '\0');
    if (client.types.empty()) client.types.push_back("text/uri-list");

    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return 2;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &client);
    wl_display_roundtrip(display);
    if (client.compositor == nullptr || client.shm == nullptr || client.shell == nullptr || client.seat == nullptr ||
        client.manager == nullptr) {
        std::fprintf(stderr, "wayland-drag-source: the compositor lacks what a drag needs\n");
        return 2;
    }
    xdg_wm_base_add_listener(client.shell, &ShellListener, &client);
    client.device = wl_data_device_manager_get_data_device(client.manager, client.seat);
    wl_data_device_add_listener(client.device, &DeviceListener, &client);
    client.pointer = wl_seat_get_pointer(client.seat);
    wl_pointer_add_listener(client.pointer, &PointerListener, &client);
    client.surface = wl_compositor_create_surface(client.compositor);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(client.shell, client.surface);
    xdg_surface_add_listener(surface, &SurfaceListener, &client);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &ToplevelListener, &client);
    xdg_toplevel_set_title(toplevel, "kadrix drag source");
    wl_surface_commit(client.surface);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!client.done && std::chrono::steady_clock::now() < deadline) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        wl_display_flush(display);
        pollfd connection{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&connection, 1, 100) > 0) {
            wl_display_read_events(display);
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) return 2;
        if (client.dragging) {
            // Said only once the compositor has the drag: the test moves the pointer on when it reads
            // this, and a motion or release handled before start_drag would leave the drag unstarted.
            client.dragging = false;
            wl_display_roundtrip(display);
            Say("dragging");
        }
    }
    for (int fd : client.heldOpen) close(fd);
    for (wl_data_offer* offer : client.offers) wl_data_offer_destroy(offer);
    if (client.source != nullptr) wl_data_source_destroy(client.source);
    wl_data_device_release(client.device);
    wl_pointer_destroy(client.pointer);
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(surface);
    wl_surface_destroy(client.surface);
    if (client.buffer != nullptr) wl_buffer_destroy(client.buffer);
    xdg_wm_base_destroy(client.shell);
    wl_data_device_manager_destroy(client.manager);
    wl_seat_destroy(client.seat);
    wl_shm_destroy(client.shm);
    wl_compositor_destroy(client.compositor);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return client.done ? 0 : 1;
}
