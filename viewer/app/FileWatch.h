// Whether a file has changed on disk since it was read: written and closed by its writer, or a new
// one renamed over it (as editors and exporters save), through inotify on its folder.
#pragma once

#include <string>

class TFileWatch {
public:
    TFileWatch();
    ~TFileWatch();
    TFileWatch(const TFileWatch&) = delete;
    TFileWatch& operator=(const TFileWatch&) = delete;

    // Watches path from now on, in place of what was watched before; nothing where the folder cannot
    // be watched.
    void Watch(const std::string& path);
    // Whether the file has changed since the last call (or since Watch); never waits.
    bool Changed();
    // What to wait on: readable when Changed() may have something to tell (-1 where nothing is watched).
    int Descriptor() const { return inotify_; }

private:
    int inotify_ = -1;
    int watch_ = -1;
    std::string name_;  // the file's name in its folder
};
