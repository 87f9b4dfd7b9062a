// The file descriptors a message loop watches beside its display connection, as every backend's loop
// keeps them: each with the callback that runs on the GUI thread when it has something to read.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <poll.h>

#include <functional>
#include <map>
#include <span>
#include <vector>

namespace winsys::core {

class DescriptorWatches {
public:
    // 0 (no watch) for a negative descriptor or an empty callback.
    WatchId Add(int fd, std::function<void()> onReadable);
    void Remove(WatchId watch);
    bool Empty() const { return watches_.empty(); }

    // Appends an entry for each descriptor to poll now: not one whose callback is running, so that a
    // loop run from inside it (a message box) does not call it again before it has read.
    void AppendPollEntries(std::vector<pollfd>& entries);
    // Calls back, in the order of the entries, each watch whose descriptor poll() found readable,
    // closed at its other end or failed; those are the entries AppendPollEntries appended, after the
    // loop's own. A descriptor that is not open any more (closed before it was unwatched) is no longer
    // watched, and said once.
    void RunReady(std::span<const pollfd> entries);

private:
    struct Watch {
        int Fd = -1;
        std::function<void()> OnReadable;
        bool Running = false;
    };

    std::map<WatchId, Watch> watches_;
    // Which watch each appended entry is of, in the entries' order.
    std::vector<WatchId> polled_;
    WatchId next_ = 1;
};

}  // namespace winsys::core
