#include "ModelReaderProcess.h"

#include "LoadProgress.h"
#include "ModelLoader.h"
#include "ModelTransfer.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

namespace {

enum ReaderStatus { Read = 0, Refused = 1 };

// What the machine can still give, in bytes: the memory available and the free swap.
rlim_t MemoryLeft() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    unsigned long long kilobytes = 0, total = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:" || key == "SwapFree:") total += kilobytes;
    }
    return total > 0 ? static_cast<rlim_t>(total) * 1024 : RLIM_INFINITY;
}

// Makes an allocation beyond what the machine can give fail in the reader (a bad_alloc that it
// reports) instead of pushing the desktop into swapping or the out-of-memory killer. The address
// sanitizer's shadow memory cannot live under such a limit, so its builds go without.
void LimitMemory() {
#if defined(__SANITIZE_ADDRESS__)
    return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return;
#endif
#endif
    rlimit limit{};
    if (getrlimit(RLIMIT_DATA, &limit) != 0) return;
    const rlim_t left = MemoryLeft();
    if (limit.rlim_cur == RLIM_INFINITY || left < limit.rlim_cur) {
        limit.rlim_cur = left;
        setrlimit(RLIMIT_DATA, &limit);
    }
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

[[noreturn]] void RunReader(const std::string& path, bool showProgress, int transfer) {
    LimitMemory();
    std::FILE* terminal = SilenceLibraries();
    // A model's arrays are freed one by one as they are handed over: each large one in pages of its
    // own, which go back to the system at once (glibc's threshold for that would otherwise grow with
    // the first large array freed, and keep the later ones on the heap).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    int status = Refused;
    std::string failure;
    try {
        TLoadProgress progress(path, showProgress, terminal);
        const bool written = StreamModel(
            path, transfer, [&](float done) { progress.Update(done); }, true);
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

TModelReaderProcess::TModelReaderProcess(const std::string& path, bool showProgress) {
    transfer_ = memfd_create("kadrix-view-model", MFD_CLOEXEC);
    if (transfer_ < 0) throw TLoadError(std::string("cannot start reading it: ") + std::strerror(errno));
    child_ = fork();
    if (child_ < 0) {
        const int error = errno;
        close(transfer_);
        transfer_ = -1;
        throw TLoadError(std::string("cannot start reading it: ") + std::strerror(error));
    }
    if (child_ == 0) RunReader(path, showProgress, transfer_);
}

TModelReaderProcess::~TModelReaderProcess() {
    if (child_ > 0) {
        kill(child_, SIGKILL);
        while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (transfer_ >= 0) close(transfer_);
}

TModel TModelReaderProcess::Wait() {
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
    }
    child_ = -1;
    if (waited < 0) throw TLoadError(std::string("lost its reader: ") + std::strerror(errno));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGKILL) throw TLoadError("cannot be read: its reader was killed (out of memory?)");
        throw TLoadError(std::string("cannot be read: assimp crashed on it (") + strsignal(signal) +
                         "); the file is probably damaged");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != Read) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == Refused) throw TLoadError(ReadFailure(transfer_));
        throw TLoadError("cannot be read: its reader stopped with status " + std::to_string(WEXITSTATUS(status)));
    }
    // The parts stay where the reader wrote them, mapped, until they are drawn from.
    auto handed = std::make_shared<THandedOverModel>(transfer_);
    close(transfer_);
    transfer_ = -1;
    TModel model = handed->Counts();
    model.HandedOver = std::move(handed);
    return model;
}
