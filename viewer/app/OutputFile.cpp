#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(int error) { throw std::runtime_error(std::strerror(error)); }

// Writes every byte, through short writes and interruptions; false with errno set otherwise.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

struct FdCloser {
    int Fd;
    ~FdCloser() {
        if (Fd >= 0) close(Fd);
    }
};

// Into a file that is there already, as it is: a device, a FIFO, or a file whose every name must
// keep seeing the new bytes.
void WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes, bool truncate) {
    FdCloser file{open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (truncate ? O_TRUNC : 0))};
    if (file.Fd < 0) Fail(errno);
    if (!WriteAll(file.Fd, bytes)) Fail(errno);
    if (truncate && fsync(file.Fd) != 0) Fail(errno);
    const int fd = file.Fd;
    file.Fd = -1;
    if (close(fd) != 0) Fail(errno);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Beside path under a temporary name of its own (whatever the length of path's last part), then
// renamed over it. replaced: the file there now, whose permissions and owner the new one takes.
// False, with errno set, where the folder cannot take a new file.
bool WriteBesideAndRename(const std::string& path, const std::vector<std::uint8_t>& bytes, const struct stat* replaced) {
    std::string temporary = FolderOf(path) + "/.kadrix-view-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    FdCloser file{fd};
    bool done = false;
    struct Remover {
        const std::string& Path;
        const bool& Done;
        ~Remover() {
            if (!Done) unlink(Path.c_str());
        }
    } remover{temporary, done};
    if (replaced != nullptr) {
        // The owner first: changing it clears the set-id bits that the mode then puts back.
        if (fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
            // Only the owner's own group, or nothing, where the process may not give the file away.
        }
        if (fchmod(fd, replaced->st_mode & 07777) != 0) Fail(errno);
    } else {
        // mkostemp makes the file readable by its owner alone; a new file is as readable as any.
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, 0666 & ~mask) != 0) Fail(errno);
    }
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) Fail(errno);
    file.Fd = -1;
    if (close(fd) != 0) Fail(errno);
    if (rename(temporary.c_str(), path.c_str()) != 0) Fail(errno);
    done = true;
    return true;
}

// Where a symbolic link (or a chain of them) ends; path itself for anything else. A link that ends
// nowhere is followed as far as it goes, so that the file is made at its end.
std::string Resolve(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status;
        if (lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at;
        char target[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), target, sizeof target - 1);
        if (length < 0) Fail(errno);
        target[length] = '\0';
        at = target[0] == '/' ? std::string(target) : FolderOf(at) + "/" + target;
    }
    Fail(ELOOP);
}

}  // namespace

void WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (path == "-") {
        if (!WriteAll(STDOUT_FILENO, bytes)) Fail(errno);
        return;
    }
    const std::string target = Resolve(path);
    struct stat status;
    if (stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT) Fail(errno);
        if (!WriteBesideAndRename(target, bytes, nullptr)) Fail(errno);
        return;
    }
    if (S_ISDIR(status.st_mode)) Fail(EISDIR);
    if (!S_ISREG(status.st_mode)) return WriteInPlace(target, bytes, false);
    if (status.st_nlink > 1) return WriteInPlace(target, bytes, true);
    if (WriteBesideAndRename(target, bytes, &status)) return;
    // A folder the process may not add to, with a file in it that it may write.
    if (errno == EACCES || errno == EPERM || errno == EROFS) return WriteInPlace(target, bytes, true);
    Fail(errno);
}

std::string OutputName(const std::string& path) { return path == "-" ? "standard output" : path; }
