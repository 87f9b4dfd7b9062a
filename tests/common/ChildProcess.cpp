/*
 * Starts a program with its output going into two pipes, and follows it until it has been reaped.
 * The constructor makes the pipes, spawns the child and gives the read ends to an OutputPump.
 * Running and WaitForExit both poll through Reap, which stores the exit status in status_. Once
 * that is set, the pid is neither signalled nor waited for again.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kadrix::testing {
namespace {

using namespace std::chrono_literals;

// The output of a child that has exited arrives soon after; a grandchild that inherited the pipes
// can hold them open, and then what is there by this time is all a test gets.
constexpr auto kOutputAfterExit = 5s;

// Close-on-exec keeps these descriptors out of spawned programs, where a stray write end would
// hold the pipe open and delay its end of file.
std::array<int, 2> MakePipe() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    return ends;
}

std::vector<std::string> MergedEnvironment(const ChildProcess::Environment& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        // Replaced variables are left out here so that each name in extra occurs once: with
        // DISPLAY in extra, an inherited "DISPLAY=:0" is skipped and the new value is appended
        // below. An entry without '=' is compared whole.
        if (!extra.contains(std::string(text.substr(0, text.find('='))))) {
            merged.emplace_back(text);
        }
    }
    for (const auto& [name, value] : extra) {
        merged.push_back(name + "=" + value);
    }
    return merged;
}

// posix_spawn wants NULL-terminated arrays of mutable C strings.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
    // The pointers lead into the given strings, which must stay alive and unchanged while the
    // array is in use.
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

class SpawnActions {
public:
    SpawnActions(int stdoutFd, int stderrFd) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        // The copies made by dup2 do not inherit close-on-exec, so the child keeps 1 and 2 while
        // the pipe's own descriptors close at exec.
        posix_spawn_file_actions_adddup2(&actions_, stdoutFd, 1);
        posix_spawn_file_actions_adddup2(&actions_, stderrFd, 2);
    }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Environment& extraEnvironment)
    : program_(program) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = MergedEnvironment(extraEnvironment);
    std::array<int, 2> out = MakePipe();
    std::array<int, 2> err = MakePipe();

    // The temporaries holding the file actions and the pointer arrays live until the end of this
    // statement, which covers the whole call.
    int failure = posix_spawn(&pid_, program.c_str(), SpawnActions(out[1], err[1]).Get(), nullptr,
                              CStrings(argv).data(), CStrings(envp).data());
    // The parent must drop its write ends, or the read ends would never reach end of file after
    // the child exits.
    close(out[1]);
    close(err[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (failure != 0) {
        close(out[0]);
        close(err[0]);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(failure));
    }
    output_ = std::make_unique<OutputPump>(out[0], err[0]);
}

ChildProcess::~ChildProcess() {
    if (!status_) {
        // Killing alone would leave a zombie, so the child is also waited for, again after each
        // interrupting signal. output_ is destroyed after this body, when the child is already
        // gone.
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The child is checked before the clock, so a timeout of zero still notices one that has
    // ended. Waiting for the output afterwards comes on top of the timeout.
    while (!Reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(5ms);
    }
    output_->WaitForEnd(kOutputAfterExit);
    return status_;
}

bool ChildProcess::Running() { return !Reap(WNOHANG); }

void ChildProcess::Kill(int signal) {
    // Once reaped, the pid may already belong to another process.
    if (!status_) {
        kill(pid_, signal);
    }
}

// Returns true once the child is reaped, at once if that happened earlier. With WNOHANG, wait4
// gives 0 for a child still running; an interrupted call is repeated, and other errors throw.
bool ChildProcess::Reap(int flags) {
    while (!status_) {
        int status = 0;
        rusage usage{};
        pid_t reaped = wait4(pid_, &status, flags, &usage);
        if (reaped == pid_) {
            status_ = ExitStatus::FromWaitStatus(status);
            peakKilobytes_ = usage.ru_maxrss;
        } else if (reaped == 0) {
            return false;
        } else if (errno != EINTR) {
            throw std::runtime_error("cannot wait for " + program_ + " (pid " + std::to_string(pid_) +
                                     "): " + std::strerror(errno));
        }
    }
    return true;
}

}  // namespace kadrix::testing
