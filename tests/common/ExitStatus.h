// How a child process ended: with an exit code, or killed by a signal.
#pragma once

#include <ostream>
#include <string>

namespace kadrix::testing {

struct ExitStatus {
    enum class Kind { Exited, Signaled };
    Kind kind = Kind::Exited;
    int value = 0;  // the exit code, or the signal number

    static ExitStatus Exited(int code) { return ExitStatus{Kind::Exited, code}; }
    static ExitStatus Signaled(int signal) { return ExitStatus{Kind::Signaled, signal}; }
    // Decodes what waitpid() reported.
    static ExitStatus FromWaitStatus(int status);

    bool operator==(const ExitStatus&) const = default;
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

}  // namespace kadrix::testing
