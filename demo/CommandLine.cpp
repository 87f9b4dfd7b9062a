#include "CommandLine.h"

#include "kadrix/winsys/WindowSystem.h"

#include <getopt.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* Usage =
    "Usage: kadrix-demo [OPTION]\n"
    "Shows a lit cube on an OpenGL view form with an orbit camera.\n"
    "\n"
    "      --backend=NAME  the window system to use: wayland, x11, or auto (the default:\n"
    "                      Wayland where a compositor answers, else X11); without the option,\n"
    "                      the environment variable KADRIX_BACKEND names it\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Mouse: a left drag turns the view (released in motion, it keeps turning), a right drag\n"
    "pans it, the wheel zooms. Keys: the arrows turn the cube, Ctrl or Shift with the arrows\n"
    "move it, = and - change the ambient light, Q or F2 spins the cube, Enter maximises the\n"
    "window, F1 shows the About box, Esc quits.\n";

// Chooses the backend the user named (the option's, else KADRIX_BACKEND's), for a window the user sees:
// the offscreen one is none.
bool ChooseRequestedBackend(const std::optional<std::string>& option) {
    const winsys::BackendRequest request = winsys::RequestedBackend(option);
    if (!request.Which || *request.Which == winsys::Backend::Offscreen) {
        std::fprintf(stderr, "kadrix-demo: unknown backend '%s'%s (wayland, x11 or auto)\n", request.Name.c_str(),
                     request.Source.c_str());
        return false;
    }
    winsys::ChooseBackend(*request.Which);
    return true;
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, char** argv) {
    static const option options[] = {{"help", no_argument, nullptr, 'h'},
                                     {"version", no_argument, nullptr, 'V'},
                                     {"backend", required_argument, nullptr, 'b'},
                                     {nullptr, 0, nullptr, 0}};
    std::optional<std::string> backend;
    // A backend of the environment's that the demo cannot use ends it before anything on the command
    // line is read, --help and --version included.
    if (!ChooseRequestedBackend(std::nullopt)) return 2;
    // The messages are the program's own, one line each.
    opterr = 0;
    optind = 1;
    for (int choice; (choice = getopt_long(argc, argv, "+:hV", options, nullptr)) != -1;) {
        switch (choice) {
        case 'h': std::fputs(Usage, stdout); return 0;
        case 'V': std::printf("kadrix-demo %s\n", KADRIX_VERSION); return 0;
        case 'b': backend = optarg; break;
        case ':':
            std::fprintf(stderr, "kadrix-demo: option '%s' needs a value (see kadrix-demo --help)\n", argv[optind - 1]);
            return 2;
        default: {
            // A short option is named by its letter; a long one by the word as given.
            const std::string unknown = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
            std::fprintf(stderr, "kadrix-demo: unknown option '%s' (see kadrix-demo --help)\n", unknown.c_str());
            return 2;
        }
        }
    }
    if (optind < argc) {
        std::fprintf(stderr, "kadrix-demo: unexpected argument '%s' (see kadrix-demo --help)\n", argv[optind]);
        return 2;
    }
    if (backend && !ChooseRequestedBackend(backend)) return 2;
    return std::nullopt;
}
