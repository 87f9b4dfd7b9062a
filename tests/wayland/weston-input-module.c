/* A weston module for the tests: it gives a headless compositor a seat with a pointer and a keyboard,
 * and moves, clicks, scrolls and types on it as commands read from a FIFO tell it; it also tells where
 * the compositor put each window, which no Wayland client can learn.
 *
 * Commands, one a line, on $XDG_RUNTIME_DIR/kadrix-input (each answered with a line on
 * $XDG_RUNTIME_DIR/kadrix-input.reply):
 *   move X Y          the pointer to global coordinates (answer "ok")
 *   button CODE 1|0   press or release an evdev button (BTN_LEFT 272, BTN_RIGHT 273)
 *   axis AXIS VALUE [DISCRETE]   scroll (0 vertical, 1 horizontal; 10 a notch)
 *   key CODE 1|0      press or release an evdev key
 *   views             one line a window, "view X Y WIDTH HEIGHT APP_ID TITLE", then "end"
 *   fullscreen 1|0 TITLE   what a user's shortcut would do: the window whose title starts with TITLE
 *                     made fullscreen on the first output, or back ("ok", or "none" without such a window)
 */
#include <libweston/libweston.h>
#include <libweston/version.h>
#include <libweston-desktop/libweston-desktop.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <wayland-server-core.h>

/* What this module drives lives in libweston's private headers, which Debian does not ship; libweston
 * exports the functions, so they are declared here, as weston 10 has them. Weston 12 took global
 * coordinates in a struct, weston 13 and later events in structs: those need declarations of their own. */
#if WESTON_VERSION_MAJOR != 10
#error "this test module declares the input functions of weston 10"
#endif
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *seat_name);
int weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x, double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_axis(struct weston_seat *seat, const struct timespec *time, struct weston_pointer_axis_event *event);
void notify_axis_source(struct weston_seat *seat, uint32_t source);
void notify_pointer_frame(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key, enum wl_keyboard_key_state state,
                enum weston_key_state_update update_state);

struct input {
    struct weston_compositor *compositor;
    struct weston_seat seat;
    int commands;
    FILE *replies;
    char line[4096];
    size_t length;
};

static void now(struct timespec *time) { clock_gettime(CLOCK_MONOTONIC, time); }

static void reply(struct input *input, const char *text) {
    fputs(text, input->replies);
    fputc('\n', input->replies);
    fflush(input->replies);
}

static void list_views(struct input *input) {
    struct weston_view *view;
    char text[1024];
    wl_list_for_each(view, &input->compositor->view_list, link) {
        struct weston_surface *surface = view->surface;
        if (!weston_surface_is_desktop_surface(surface)) continue;
        struct weston_desktop_surface *desktop = weston_surface_get_desktop_surface(surface);
        const char *title = weston_desktop_surface_get_title(desktop);
        const char *app_id = weston_desktop_surface_get_app_id(desktop);
        snprintf(text, sizeof text, "view %d %d %d %d %s %s", (int)view->geometry.x, (int)view->geometry.y,
                 surface->width, surface->height, app_id ? app_id : "-", title ? title : "");
        reply(input, text);
    }
    reply(input, "end");
}

static struct weston_desktop_surface *desktop_surface_titled(struct input *input, const char *prefix) {
    struct weston_view *view;
    wl_list_for_each(view, &input->compositor->view_list, link) {
        if (!weston_surface_is_desktop_surface(view->surface)) continue;
        struct weston_desktop_surface *desktop = weston_surface_get_desktop_surface(view->surface);
        const char *title = weston_desktop_surface_get_title(desktop);
        if (title != NULL && strncmp(title, prefix, strlen(prefix)) == 0) return desktop;
    }
    return NULL;
}

/* The configure a shell sends for its own fullscreen: the state and the output's size, or no size back. */
static void set_fullscreen(struct input *input, int on, const char *prefix) {
    struct weston_desktop_surface *desktop = desktop_surface_titled(input, prefix);
    if (desktop == NULL) {
        reply(input, "none");
        return;
    }
    struct weston_output *output = wl_container_of(input->compositor->output_list.next, output, link);
    weston_desktop_surface_set_fullscreen(desktop, on != 0);
    weston_desktop_surface_set_size(desktop, on ? output->width : 0, on ? output->height : 0);
    reply(input, "ok");
}

static void run(struct input *input, char *command) {
    struct timespec time;
    now(&time);
    double x, y, value;
    int code, state, axis, discrete, at = 0;
    if (sscanf(command, "move %lf %lf", &x, &y) == 2) {
        notify_motion_absolute(&input->seat, &time, x, y);
        notify_pointer_frame(&input->seat);
    } else if (sscanf(command, "button %d %d", &code, &state) == 2) {
        notify_button(&input->seat, &time, code, state ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        notify_pointer_frame(&input->seat);
    } else if (sscanf(command, "axis %d %lf %d", &axis, &value, &discrete) >= 2) {
        const int count = sscanf(command, "axis %d %lf %d", &axis, &value, &discrete);
        struct weston_pointer_axis_event event = {(uint32_t)axis, value, count == 3, count == 3 ? discrete : 0};
        notify_axis_source(&input->seat, count == 3 ? WL_POINTER_AXIS_SOURCE_WHEEL : WL_POINTER_AXIS_SOURCE_FINGER);
        notify_axis(&input->seat, &time, &event);
        notify_pointer_frame(&input->seat);
    } else if (sscanf(command, "key %d %d", &code, &state) == 2) {
        notify_key(&input->seat, &time, (uint32_t)code, state ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
                   STATE_UPDATE_AUTOMATIC);
    } else if (sscanf(command, "fullscreen %d %n", &state, &at) >= 1 && at > 0) {
        set_fullscreen(input, state, command + at);
        return;
    } else if (strcmp(command, "views") == 0) {
        list_views(input);
        return;
    } else {
        reply(input, "unknown");
        return;
    }
    reply(input, "ok");
}

static int readable(int fd, uint32_t mask, void *data) {
    struct input *input = data;
    (void)mask;
    char buffer[1024];
    ssize_t got = read(fd, buffer, sizeof buffer);
    for (ssize_t i = 0; i < got; ++i) {
        if (buffer[i] != '\n') {
            if (input->length + 1 < sizeof input->line) input->line[input->length++] = buffer[i];
            continue;
        }
        input->line[input->length] = '\0';
        input->length = 0;
        run(input, input->line);
    }
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]) {
    (void)argc;
    (void)argv;
    const char *folder = getenv("XDG_RUNTIME_DIR");
    if (folder == NULL) return -1;
    struct input *input = calloc(1, sizeof *input);
    input->compositor = compositor;
    char commands[4096], replies[4096];
    snprintf(commands, sizeof commands, "%s/kadrix-input", folder);
    snprintf(replies, sizeof replies, "%s/kadrix-input.reply", folder);
    if ((mkfifo(commands, 0600) != 0 && errno != EEXIST) || (mkfifo(replies, 0600) != 0 && errno != EEXIST)) return -1;
    /* Opened for writing too, so that a test closing its end is no end of the commands. */
    input->commands = open(commands, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    int replyFd = open(replies, O_RDWR | O_CLOEXEC);
    if (input->commands < 0 || replyFd < 0) return -1;
    input->replies = fdopen(replyFd, "w");
    weston_seat_init(&input->seat, compositor, "kadrix-test-seat");
    weston_seat_init_pointer(&input->seat);
    weston_seat_init_keyboard(&input->seat, NULL);
    wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), input->commands, WL_EVENT_READABLE,
                         readable, input);
    return 0;
}
