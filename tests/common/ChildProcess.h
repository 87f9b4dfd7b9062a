// A program started by a test, watched from outside: its output, its exit, and a way to stop it.
#pragma once

#include "ExitStatus.h"
#include "OutputPump.h"

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kadrix::testing {

class ChildProcess {
public:
    using Environment = std::map<std::string, std::string>;

    // Starts the program (a path: PATH is not searched) with the test's environment plus (or
    // overridden by) extraEnvironment, and /dev/null as its stdin. Throws std::runtime_error when
    // the program cannot be started.
    explicit ChildProcess(const std::string& program, const std::vector<std::string>& arguments = {},
                          const Environment& extraEnvironment = {});
    // Kills the child if it still runs, and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    const std::string& Program() const { return program_; }

    // How the child ended, once it has; nothing if it still runs when the timeout passes. After the
    // exit, Stdout() and Stderr() hold everything the child wrote.
    std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout);
    bool Running();
    // Once it has ended: the largest resident set of the child or of any process it waited for, in
    // kilobytes (the kernel's own account, wait4's ru_maxrss).
    long PeakKilobytes() const { return peakKilobytes_; }
    void Kill(int signal = SIGKILL);

    std::string Stdout() const { return output_->Stdout(); }
    std::string Stderr() const { return output_->Stderr(); }
    bool WaitForStdout(std::string_view text, std::chrono::milliseconds timeout) const {
        return output_->WaitForStdout(text, timeout);
    }

private:
    bool Reap(int flags);

    std::string program_;
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    long peakKilobytes_ = 0;
    std::unique_ptr<OutputPump> output_;
};

}  // namespace kadrix::testing
