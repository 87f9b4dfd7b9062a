/* Preloaded into a test's weston (LD_PRELOAD), it makes the compositor refuse every maximise, as sway
 * does: it stands in front of libweston-desktop's weston_desktop_create, through which the shell hands
 * its handlers, and hands them on without the one for xdg_toplevel.set_maximized. libweston-desktop
 * then drops the request; no configure answers it. The rest of the shell, the user's own maximise
 * included, is as before. It needs nothing of weston but the header of that table. */
#define _GNU_SOURCE
#include <libweston-desktop/libweston-desktop.h>

#include <dlfcn.h>
#include <string.h>

typedef struct weston_desktop* (*desktop_create)(struct weston_compositor* compositor,
                                                 const struct weston_desktop_api* api, void* user_data);

__attribute__((visibility("default"))) struct weston_desktop* weston_desktop_create(
    struct weston_compositor* compositor, const struct weston_desktop_api* api, void* user_data) {
    /* The shell's dependency, opened by then; not in the search order of a preloaded library (the shell
     * was opened with its own), so RTLD_NEXT does not find it. */
    void* library = dlopen("libweston-desktop-10.so.0", RTLD_LAZY | RTLD_NOLOAD);
    desktop_create create = (desktop_create)dlsym(library != NULL ? library : RTLD_NEXT, "weston_desktop_create");
    if (create == NULL) return NULL;
    /* The table says its own size: a shell built against an older header has a shorter one. */
    struct weston_desktop_api refusing;
    memset(&refusing, 0, sizeof refusing);
    memcpy(&refusing, api, api->struct_size < sizeof refusing ? api->struct_size : sizeof refusing);
    refusing.struct_size = sizeof refusing;
    refusing.maximized_requested = NULL;
    return create(compositor, &refusing, user_data);
}
