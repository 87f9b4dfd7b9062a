#include "DescriptorWatches.h"

#include "Diagnostics.h"

#include <string>

namespace winsys::core {

WatchId DescriptorWatches::Add(int fd, std::function<void()> onReadable) {
    if (fd < 0 || !onReadable) return 0;
    const WatchId id = next_++;
    watches_[id] = Watch{fd, std::move(onReadable), false};
    return id;
}

void DescriptorWatches::Remove(WatchId watch) { watches_.erase(watch); }

void DescriptorWatches::AppendPollEntries(std::vector<pollfd>& entries) {
    polled_.clear();
    for (const auto& [id, watch] : watches_) {
        if (watch.Running) continue;
        entries.push_back(pollfd{watch.Fd, POLLIN, 0});
        polled_.push_back(id);
    }
}

void DescriptorWatches::RunReady(std::span<const pollfd> entries) {
    // Taken first: a callback may run a loop of its own, which polls again.
    const std::vector<WatchId> polled = std::move(polled_);
    polled_.clear();
    for (std::size_t i = 0; i < polled.size() && i < entries.size(); ++i) {
        const short events = entries[i].revents;
        if (events == 0) continue;
        // An earlier callback of this round may have removed this watch, or the descriptor may have
        // been closed and its number given to another file since it was polled.
        auto found = watches_.find(polled[i]);
        if (found == watches_.end() || found->second.Fd != entries[i].fd) continue;
        if ((events & POLLNVAL) != 0) {
            // Polled on, it would wake the loop at once for ever.
            Report("a file descriptor the program watches (" + std::to_string(entries[i].fd) +
                   ") was closed without being unwatched; it is no longer watched");
            watches_.erase(found);
            continue;
        }
        // Copied: the callback may remove its own watch, which destroys the stored one.
        std::function<void()> onReadable = found->second.OnReadable;
        found->second.Running = true;
        onReadable();
        if (auto still = watches_.find(polled[i]); still != watches_.end()) still->second.Running = false;
    }
}

}  // namespace winsys::core
