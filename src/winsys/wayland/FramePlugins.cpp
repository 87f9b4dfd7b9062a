/*
 * Tries the shared objects of one folder until one of them exports libdecor_plugin_description.
 * The folder is reported back even when it cannot be opened or holds no such object.
 */
#include "FramePlugins.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#ifndef KADRIX_LIBDECOR_PLUGIN_DIR
#define KADRIX_LIBDECOR_PLUGIN_DIR "/usr/lib/x86_64-linux-gnu/libdecor/plugins-1"
#endif

namespace winsys::wayland {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first, as the subtraction would wrap for a text shorter than its ending.
    // A name like "libx.so.0" does not match.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// libdecor opens the plugin for good when it takes it; a look here opens it and lets it go again.
bool IsPlugin(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return false;
    const bool described = dlsym(library, "libdecor_plugin_description") != nullptr;
    dlclose(library);
    return described;
}

}  // namespace

FramePluginSearch FindFramePlugin() {
    FramePluginSearch search;
    const char* chosen = std::getenv("LIBDECOR_PLUGIN_DIR");
    // A variable that is set replaces the built-in folder altogether; the two are never searched
    // together.
    search.Folder = chosen != nullptr ? chosen : KADRIX_LIBDECOR_PLUGIN_DIR;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(search.Folder.c_str()), closedir);
    if (!folder) return search;
    while (const dirent* entry = readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (EndsWith(name, ".so") && IsPlugin(search.Folder + "/" + name)) {
            search.Found = true;
            break;
        }
    }
    return search;
}

}  // namespace winsys::wayland
