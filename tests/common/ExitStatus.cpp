/*
 * Turns the packed status of a wait call into an exit code or a signal number, and words either
 * one for messages.
 */
#include "ExitStatus.h"

#include <sys/wait.h>

#include <cstring>

namespace kadrix::testing {

ExitStatus ExitStatus::FromWaitStatus(int status) {
    // The signal is tested first because WEXITSTATUS has meaning only after a normal exit.
    if (WIFSIGNALED(status)) {
        return Signaled(WTERMSIG(status));
    }
    return Exited(WEXITSTATUS(status));
}

std::string ExitStatus::ToString() const {
    if (kind == Kind::Signaled) {
        return "killed by signal " + std::to_string(value) + " (" + strsignal(value) + ")";
    }
    return "exited with code " + std::to_string(value);
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) { return out << status.ToString(); }

}  // namespace kadrix::testing
