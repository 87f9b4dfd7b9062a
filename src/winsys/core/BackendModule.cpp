#include "BackendModule.h"

#include "Diagnostics.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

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

// The loader's words for a module file that is there but does not load, with what to do about it. Where a
// library it links is missing (the loader says "libdecor-0.so.0: cannot open shared object file: ..."),
// that library is named; otherwise the file itself is at fault (damaged, cut short, of another machine).
std::string WhyNotLoadable(const std::string& path, const std::string& loaderError) {
    const std::string said = loaderError.rfind(path, 0) == 0 ? loaderError : path + ": " + loaderError;
    static const std::string notFound = ": cannot open shared object file";
    const std::size_t end = said.find(notFound);
    if (end != std::string::npos) {
        const std::size_t colon = said.rfind(": ", end - 1);
        const std::size_t start = colon == std::string::npos ? 0 : colon + 2;
        const std::string library = said.substr(start, end - start);
        if (library != path) {
            return said + " (" + library + " is missing: are libkadrix2's Wayland and EGL libraries installed?)";
        }
    }
    return said + " (the module is damaged or not of this machine: build libkadrix again, or reinstall libkadrix2)";
}

void* LoadModule(const std::string& file, std::string& whyNot) {
    std::vector<std::string> tried, missing;
    for (const std::string& folder : {OwnFolder() + "/kadrix2", std::string(KADRIX_MODULE_DIR)}) {
        const std::string path = folder + "/" + file;
        // An installed library's own folder is the installed module's.
        if (std::find(tried.begin(), tried.end(), path) != tried.end()) continue;
        tried.push_back(path);
        // Told apart from a file that does not load: a build that never made the module needs another
        // remedy than a machine short of Wayland's libraries.
        if (access(path.c_str(), F_OK) != 0) {
            missing.push_back(path);
            continue;
        }
        // Kept for the process's life: the window system it makes runs its code until the end.
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        const char* error = dlerror();
        if (whyNot.empty()) whyNot = WhyNotLoadable(path, error != nullptr ? error : "");
    }
    if (whyNot.empty()) {
        std::string paths;
        for (const std::string& path : missing) paths += (paths.empty() ? "" : " nor ") + path;
        whyNot = "there is no " + paths +
                 " (the module is built with libkadrix, by its CMake target kadrix_wayland where Wayland's and "
                 "EGL's development packages are found, and installed by the package libkadrix2)";
    }
    return nullptr;
}

std::unique_ptr<WindowSystem> ConnectFromModule(const char* entryName, const char* label) {
    std::string whyNot;
    void* module = LoadModule("egl.so", whyNot);
    if (module == nullptr) {
        throw DisplayUnavailable(std::string(label) + ": cannot load libkadrix's EGL backends: " + whyNot);
    }
    auto version = reinterpret_cast<VersionQuery>(dlsym(module, "KadrixBackendVersion"));
    auto connect = reinterpret_cast<Entry>(dlsym(module, entryName));
    if (version == nullptr || connect == nullptr || std::string(version()) != KADRIX_VERSION) {
        throw DisplayUnavailable(std::string(label) + ": the EGL backends found are not of this library's version " +
                                 KADRIX_VERSION + " (reinstall libkadrix2)");
    }
    // The module's reports go where the library's go.
    using Forwarding = void (*)(Reporter);
    if (auto forward = reinterpret_cast<Forwarding>(dlsym(module, "KadrixForwardReports"))) forward(&Report);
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
