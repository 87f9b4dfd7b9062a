// Compiled into every program of a sanitized build: shared libraries stay loaded until the process ends.
//
// Mesa loads its driver (swrast_dri.so) with dlopen when a display first uses GLX and unloads it when
// the display closes. LeakSanitizer looks for leaks only at exit, when the driver's globals, the only
// pointers to its long-lived allocations, are gone with it: each of those allocations then shows as a
// leak from "<unknown module>", which no suppression can match (the GCC 12 and clang 14 runtimes
// match a suppression against the modules still loaded only). Left loaded, the driver's globals keep
// that memory reachable, and whatever it really leaks is reported under its own name.
#include <dlfcn.h>

extern "C" int dlclose(void* /*handle*/) noexcept { return 0; }
