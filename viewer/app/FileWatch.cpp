#include "FileWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TFileWatch::TFileWatch() : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

TFileWatch::~TFileWatch() {
    if (inotify_ >= 0) close(inotify_);
}

void TFileWatch::Watch(const std::string& path) {
    if (inotify_ < 0) return;
    if (watch_ >= 0) inotify_rm_watch(inotify_, watch_);
    watch_ = -1;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    // The folder, not the file: a file renamed over it is another file, which a watch on the old one
    // would never see.
    watch_ = inotify_add_watch(inotify_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    Changed();  // what came before counts for nothing
}

bool TFileWatch::Changed() {
    if (inotify_ < 0 || watch_ < 0) return false;
    bool changed = false;
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + 256)];
    for (;;) {
        const ssize_t got = read(inotify_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->wd == watch_ && event->len > 0 && name_ == event->name) changed = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}
