// Whether libdecor has a plugin to draw a window's frame with. Without one (the folder empty, or the
// Debian package of its plugin not installed, which is only recommended) libdecor 0.1 falls back on a
// frame of nothing whose border size nobody may ask: libdecor_frame_translate_coordinate calls a hook
// the fallback lacks, and crashes.
#pragma once

#include <string>

namespace winsys::wayland {

struct FramePluginSearch {
    bool Found = false;
    std::string Folder;  // where libdecor looks: LIBDECOR_PLUGIN_DIR, else the folder it was built with
};

// Looks as libdecor does: a shared object in the folder that tells a plugin description.
FramePluginSearch FindFramePlugin();

}  // namespace winsys::wayland
