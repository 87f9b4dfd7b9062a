/*
 * Loads a shared module at run time, checks that it was built for this library's version, and has
 * it create a window system. Both public functions use the same module file and differ only in the
 * entry point they look up and the label in their messages. Each failure along the way ends in
 * DisplayUnavailable, which lets the caller go on to another backend.
 */
#include "BackendModule.h"

#include "Diagnostics.h"

#include <dlfcn.h>

#include <string>

#ifndef KADRIX_MODULE_DIR
// Used only where the build does not define the folder itself.
#define KADRIX_MODULE_DIR "/usr/lib/kadrix2"
#endif
#ifndef KADRIX_VERSION
#define KADRIX_VERSION "unknown"
#endif

namespace winsys::core {

namespace {

using Entry = WindowSystem* (*)(std::string* whyNot);
using VersionQuery = const char* (*)();

// The folder of the shared object this code is in: the library's, wherever it was installed or built.
std::string OwnFolder() {
    // Looks up the loaded object that contains this function's own address, which is why the
    // function must stay in the library.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return "";
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The folder beside the library comes first, so a build tree finds its own module before an
// installed one. RTLD_NOW makes unresolved symbols fail here, not at a later call.
void* LoadModule(const std::string& file, std::string& whyNot) {
    for (const std::string& folder : {OwnFolder() + "/kadrix2", std::string(KADRIX_MODULE_DIR)}) {
        const std::string path = folder + "/" + file;
        // Kept for the process's life: the window system it makes runs its code until the end.
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        const char* error = dlerror();
        // Keeps the first folder's error; a failure in the second does not replace it.
        if (whyNot.empty()) whyNot = error != nullptr ? error : path;
    }
    return nullptr;
}

std::unique_ptr<WindowSystem> ConnectFromModule(const char* entryName, const char* label) {
    std::string whyNot;
    void* module = LoadModule("egl.so", whyNot);
    if (module == nullptr) {
        throw DisplayUnavailable(std::string(label) + ": cannot load libkadrix's EGL backends: " + whyNot +
                                 " (are libkadrix2's Wayland and EGL libraries installed?)");
    }
    auto version = reinterpret_cast<VersionQuery>(dlsym(module, "KadrixBackendVersion"));
    auto connect = reinterpret_cast<Entry>(dlsym(module, entryName));
    // Checked before connect is called, because a std::string pointer and a C++ object with
    // virtual calls cross this boundary and both sides must agree on their layout.
    if (version == nullptr || connect == nullptr || std::string(version()) != KADRIX_VERSION) {
        throw DisplayUnavailable(std::string(label) + ": the EGL backends found are not of this library's version " +
                                 KADRIX_VERSION + " (reinstall libkadrix2)");
    }
    // The module's reports go where the library's go.
    using Forwarding = void (*)(Reporter);
    // Done before connecting, so that reports made during the connection are forwarded too. A
    // module without this symbol is still accepted.
    if (auto forward = reinterpret_cast<Forwarding>(dlsym(module, "KadrixForwardReports"))) forward(&Report);
    // The entry returns a raw pointer that is owned from here on; null means it could not connect,
    // with the reason in whyNot.
    std::unique_ptr<WindowSystem> system(connect(&whyNot));
    if (!system) throw DisplayUnavailable(whyNot);
    return system;
}

}  // namespace

std::unique_ptr<WindowSystem> ConnectWaylandModule() { return ConnectFromModule("KadrixConnectWayland", "Wayland"); }

std::unique_ptr<WindowSystem> ConnectOffscreenModule() {
    return ConnectFromModule("KadrixConnectOffscreen", "offscreen");
}

}  // namespace winsys::core
