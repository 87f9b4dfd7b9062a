// Collects what a child writes to its stdout and stderr pipes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace kadrix::testing {

// Reads both pipes on a thread of its own, so a chatty child never stalls on a full pipe while the
// test is busy waiting for something else.
class OutputPump {
public:
    // Takes ownership of the read ends of the two pipes.
    OutputPump(int stdoutFd, int stderrFd);
    ~OutputPump();
    OutputPump(const OutputPump&) = delete;
    OutputPump& operator=(const OutputPump&) = delete;

    std::string Stdout() const;
    std::string Stderr() const;
    // True once stdout contains the text; false when the timeout passes or the pipes close first.
    bool WaitForStdout(std::string_view text, std::chrono::milliseconds timeout) const;
    // Waits until both pipes are closed, which is soon after the child exits unless a grandchild of
    // its still holds them.
    bool WaitForEnd(std::chrono::milliseconds timeout) const;

private:
    void Run();
    bool ReadChunk(int fd, std::string& into);

    int stdoutFd_;
    int stderrFd_;
    int stopPipe_[2];
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string stdout_;
    std::string stderr_;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace kadrix::testing
