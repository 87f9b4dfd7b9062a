#include "ModelReaderProcess.h"

#include "FiguresTransfer.h"
#include "LoadProgress.h"
#include "ModelLoader.h"
#include "ModelTransfer.h"
#include "ReaderLimits.h"
#include "SanitizedBuild.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <new>
#include <string>

namespace {

enum ReaderStatus { Read = 0, Refused = 1 };

// The machine's memory, in bytes.
std::uint64_t MachineMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key, unit;
    unsigned long long kilobytes = 0;
    while (meminfo >> key >> kilobytes) {
        std::getline(meminfo, unit);
        if (key == "MemTotal:") return std::uint64_t{kilobytes} * 1024;
    }
    return std::uint64_t{8} << 30;
}

// Makes an allocation beyond what a model of the file's size and kind can need fail in the reader (a
// bad_alloc that it reports) instead of pushing the desktop into swapping or the out-of-memory
// killer; a lower limit the viewer was started under stays. The address sanitizer's shadow memory
// cannot live under such a limit, so its builds go without.
void LimitMemory(const std::string& path) {
#if defined(__SANITIZE_ADDRESS__)
    return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return;
#endif
#endif
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return;
    const rlim_t wanted = static_cast<rlim_t>(
        ReaderMemoryLimit(static_cast<std::uint64_t>(status.st_size), ReaderKindOf(path), MachineMemory()));
    rlimit limit{};
    if (getrlimit(RLIMIT_DATA, &limit) != 0) return;
    if (limit.rlim_cur == RLIM_INFINITY || wanted < limit.rlim_cur) {
        limit.rlim_cur = wanted;
        setrlimit(RLIMIT_DATA, &limit);
    }
}

// Where the reader writes what went wrong, for the handlers that end it (which may not allocate).
int failureFd = -1;
char timeFailure[160];

// Replaces what was written with the failure and ends the process: for the end of the reader's time
// and for an exception nothing caught, as async-signal-safe as it can be.
[[noreturn]] void FailAndExit(const char* failure) {
    if (ftruncate(failureFd, 0) == 0 && pwrite(failureFd, failure, std::strlen(failure), 0) < 0) {
        // the viewer then says that the file cannot be read, without why
    }
    _exit(Refused);
}

void OnAlarm(int) { FailAndExit(timeFailure); }

// An exception that nothing caught (one thrown while another was being handled, or out of memory
// while saying so): still one line, and the reader's status.
void OnTerminate() {
    try {
        if (const std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        FailAndExit("not enough memory to read it");
    } catch (...) {
    }
    FailAndExit("cannot be read: its reader failed");
}

// Bounds the reader's time: a file that sends a reader round in circles ends with a line saying so.
void LimitTime(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return;
    const auto seconds = ReaderTimeLimit(static_cast<std::uint64_t>(status.st_size)).count();
    std::snprintf(timeFailure, sizeof timeFailure,
                  "cannot be read: reading it took over %lld seconds, far more than a model of its size takes "
                  "(the file is probably damaged)",
                  static_cast<long long>(seconds));
    struct sigaction action {};
    action.sa_handler = OnAlarm;
    sigaction(SIGALRM, &action, nullptr);
    alarm(static_cast<unsigned>(seconds));
}

// The reader's own output goes to the terminal it returns; what the libraries it runs print of their
// own (assimp's OpenDDL parser writes its complaints to stderr) goes nowhere, so that the viewer's one
// line is the only one. The sanitizers' reports, in builds with them, stay on stderr.
std::FILE* SilenceLibraries() {
    std::FILE* terminal = fdopen(dup(STDERR_FILENO), "w");
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        dup2(nowhere, STDOUT_FILENO);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_UNDEFINED__)
        dup2(nowhere, STDERR_FILENO);
#endif
        close(nowhere);
    }
    return terminal;
}

// A crash of the reader is told by how it ended (see Wait), so the handlers the viewer has set for its
// own signals are not the reader's: a fatal one's (FatalSignals.h) would write the viewer's line to a
// stderr that goes nowhere here and end with the status of a refusal. Ignored signals stay ignored.
// The sanitizers' handlers, in builds with them, stay too: they report the reader's crash themselves.
void TakeDefaultSignalHandling() {
    if (SanitizedBuild()) return;
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (signal == SIGKILL || signal == SIGSTOP || sigaction(signal, nullptr, &action) != 0) continue;
        const bool handled = (action.sa_flags & SA_SIGINFO) != 0
                                 ? action.sa_sigaction != nullptr
                                 : action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
        if (!handled) continue;
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
    }
}

[[noreturn]] void RunReader(const std::string& path, bool showProgress, TReaderJob job,
                            const std::string& scalarProperty, int transfer, pid_t viewer) {
    // The reader ends with the viewer, however the viewer ends; it may have ended already.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != viewer) _exit(Refused);
    TakeDefaultSignalHandling();
    failureFd = transfer;
    std::set_terminate(OnTerminate);
    LimitTime(path);
    LimitMemory(path);
    std::FILE* terminal = SilenceLibraries();
    // A model's arrays are freed one by one as they are handed over: each large one in pages of its
    // own, which go back to the system at once (glibc's threshold for that would otherwise grow with
    // the first large array freed, and keep the later ones on the heap).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    int status = Refused;
    std::string failure;
    try {
        TLoadProgress progress(path, showProgress, terminal);
        const TProgress update = [&](float done) { progress.Update(done); };
        const bool written = job == TReaderJob::Figures ? WriteFigures(transfer, ReadFigures(path, update))
                                                        : StreamCheckedModel(path, transfer, update, true, scalarProperty);
        if (!written) failure = std::string("cannot hand the model over: ") + std::strerror(errno);
        progress.Finish();
        status = written ? Read : Refused;
    } catch (const TLoadError& error) {
        failure = error.what();
    } catch (const std::bad_alloc&) {
        failure = "not enough memory to read it";
    } catch (const std::exception& error) {
        failure = std::string("cannot be read: ") + error.what();
    }
    if (status != Read) {
        // In place of whatever of the model was written; where that fails, the viewer says that the
        // file cannot be read without saying why.
        if (ftruncate(transfer, 0) != 0 || pwrite(transfer, failure.data(), failure.size(), 0) < 0) failure.clear();
    }
    // Straight out: the destructors and exit handlers belong to the viewer.
    _exit(status);
}

std::string ReadFailure(int fd) {
    std::string text;
    char buffer[512];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text.empty() ? "cannot be read" : text;
}

}  // namespace

TModelReaderProcess::TModelReaderProcess(const std::string& path, bool showProgress, TReaderJob job,
                                         const std::string& scalarProperty) {
    transfer_ = memfd_create("kadrix-view-model", MFD_CLOEXEC);
    if (transfer_ < 0) throw TLoadError(std::string("cannot start reading it: ") + std::strerror(errno));
    const pid_t viewer = getpid();
    child_ = fork();
    if (child_ < 0) {
        const int error = errno;
        close(transfer_);
        transfer_ = -1;
        throw TLoadError(std::string("cannot start reading it: ") + std::strerror(error));
    }
    if (child_ == 0) RunReader(path, showProgress, job, scalarProperty, transfer_, viewer);
}

TModelReaderProcess::~TModelReaderProcess() {
    if (child_ > 0) {
        kill(child_, SIGKILL);
        while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (transfer_ >= 0) close(transfer_);
}

void TModelReaderProcess::AwaitReader() {
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
    }
    child_ = -1;
    if (waited < 0) throw TLoadError(std::string("lost its reader: ") + std::strerror(errno));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGKILL) throw TLoadError("cannot be read: its reader was killed (out of memory?)");
        throw TLoadError(std::string("cannot be read: its reader crashed on it (") + strsignal(signal) +
                         "); the file is probably damaged");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != Read) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == Refused) throw TLoadError(ReadFailure(transfer_));
        throw TLoadError("cannot be read: its reader stopped with status " + std::to_string(WEXITSTATUS(status)));
    }
}

TModel TModelReaderProcess::Wait() {
    AwaitReader();
    // The parts stay where the reader wrote them, mapped, until they are drawn from.
    std::shared_ptr<THandedOverModel> handed;
    try {
        handed = std::make_shared<THandedOverModel>(transfer_);
    } catch (const std::bad_alloc&) {
        throw TLoadError("not enough memory to take the model over");
    }
    close(transfer_);
    transfer_ = -1;
    TModel model = handed->Counts();
    model.Storage = std::move(handed);
    return model;
}

TMeshFigures TModelReaderProcess::WaitForFigures() {
    AwaitReader();
    TMeshFigures figures = TakeFigures(transfer_);
    close(transfer_);
    transfer_ = -1;
    return figures;
}
