/*
 * Fills an Atoms from one table that pairs each protocol name with its field: the names go to the
 * server in table order, the answers come back in that order, and the shared index puts each into
 * its field.
 */
#include "Atoms.h"

#include <array>
#include <utility>

namespace winsys::x11 {

Atoms InternAtoms(Display* display) {
    Atoms atoms{};
    const std::array<std::pair<const char*, Atom Atoms::*>, 18> names{{
        {"WM_PROTOCOLS", &Atoms::WmProtocols},
        {"WM_DELETE_WINDOW", &Atoms::WmDeleteWindow},
        {"_NET_WM_PING", &Atoms::NetWmPing},
        {"UTF8_STRING", &Atoms::Utf8String},
        {"_NET_WM_NAME", &Atoms::NetWmName},
        {"_NET_WM_PID", &Atoms::NetWmPid},
        {"_NET_WM_STATE", &Atoms::NetWmState},
        {"_NET_WM_STATE_MAXIMIZED_VERT", &Atoms::NetWmStateMaximizedVert},
        {"_NET_WM_STATE_MAXIMIZED_HORZ", &Atoms::NetWmStateMaximizedHorz},
        {"_NET_WM_STATE_FULLSCREEN", &Atoms::NetWmStateFullscreen},
        {"_NET_WM_STATE_MODAL", &Atoms::NetWmStateModal},
        {"_NET_WM_WINDOW_TYPE", &Atoms::NetWmWindowType},
        {"_NET_WM_WINDOW_TYPE_DIALOG", &Atoms::NetWmWindowTypeDialog},
        {"_NET_FRAME_EXTENTS", &Atoms::NetFrameExtents},
        {"_NET_REQUEST_FRAME_EXTENTS", &Atoms::NetRequestFrameExtents},
        {"_NET_SUPPORTED", &Atoms::NetSupported},
        {"_NET_SUPPORTING_WM_CHECK", &Atoms::NetSupportingWmCheck},
        {"_NET_WORKAREA", &Atoms::NetWorkarea},
    }};
    // Compares sizes: with 8-byte atoms, 18 rows need a struct of 144 bytes, so a field added
    // without a row stops the build.
    static_assert(sizeof(Atoms) == names.size() * sizeof(Atom), "every atom has its name");
    std::array<char*, names.size()> text{};
    // Xlib's prototype takes char** although it only reads the names, hence the cast.
    for (std::size_t i = 0; i < names.size(); ++i) text[i] = const_cast<char*>(names[i].first);
    // The False passed below has the server create names it does not know yet, so an atom is valid
    // even where no window manager has used it.
    std::array<Atom, names.size()> values{};
    // One round trip for all of them instead of one each.
    XInternAtoms(display, text.data(), static_cast<int>(text.size()), False, values.data());
    for (std::size_t i = 0; i < names.size(); ++i) atoms.*(names[i].second) = values[i];
    return atoms;
}

}  // namespace winsys::x11
