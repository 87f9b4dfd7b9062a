/*
 * Drains two pipes on a background thread into strings that other threads read. Run polls both
 * pipes and the stop pipe, and ReadChunk appends what arrives under the mutex and signals the
 * condition variable that the Wait methods sleep on. Once both pipes have ended, or the loop stops
 * for another reason, ended_ is set and the waiters wake for good.
 */
#include "OutputPump.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kadrix::testing {

OutputPump::OutputPump(int stdoutFd, int stderrFd) : stdoutFd_(stdoutFd), stderrFd_(stderrFd) {
    // A pipe of our own wakes the thread up on destruction, even when a grandchild keeps the
    // child's pipes open forever.
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    thread_ = std::thread([this] { Run(); });
}

OutputPump::~OutputPump() {
    char wake = 0;
    // One byte makes the stop pipe readable, which ends the poll in Run; a write interrupted by a
    // signal is tried again.
    while (write(stopPipe_[1], &wake, 1) < 0 && errno == EINTR) {
    }
    // The join comes before the closes, so the thread never polls or reads a descriptor that has
    // been closed.
    thread_.join();
    for (int fd : {stdoutFd_, stderrFd_, stopPipe_[0], stopPipe_[1]}) {
        close(fd);
    }
}

std::string OutputPump::Stdout() const {
    std::lock_guard lock(mutex_);
    return stdout_;
}

std::string OutputPump::Stderr() const {
    std::lock_guard lock(mutex_);
    return stderr_;
}

bool OutputPump::WaitForStdout(std::string_view text, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return stdout_.find(text) != std::string::npos || ended_; });
    // The wait also ends on ended_ or the timeout, so the text is looked up again to tell success
    // from those.
    return stdout_.find(text) != std::string::npos;
}

bool OutputPump::WaitForEnd(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return ended_; });
}

void OutputPump::Run() {
    pollfd watched[] = {{stdoutFd_, POLLIN, 0}, {stderrFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    std::string* buffers[] = {&stdout_, &stderr_};
    int open = 2;
    while (open > 0) {
        if (poll(watched, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (watched[2].revents != 0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (watched[i].revents != 0 && !ReadChunk(watched[i].fd, *buffers[i])) {
                watched[i].fd = -1;  // poll() skips negative descriptors
                --open;
            }
        }
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

bool OutputPump::ReadChunk(int fd, std::string& into) {
    char chunk[4096];
    ssize_t count = read(fd, chunk, sizeof chunk);
    // An interrupted read counts as still open, and the next poll tries again. A count of 0 is the
    // end of the pipe.
    if (count < 0 && errno == EINTR) {
        return true;
    }
    if (count <= 0) {
        return false;
    }
    std::lock_guard lock(mutex_);
    into.append(chunk, static_cast<std::size_t>(count));
    changed_.notify_all();
    return true;
}

}  // namespace kadrix::testing
