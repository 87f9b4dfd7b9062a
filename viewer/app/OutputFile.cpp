#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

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

// Gives the new file fd the permissions and owner of replaced (the file there now) or, for a new
// file, those of any new file; then the bytes, on the disk before any name leads to them.
void Fill(int fd, const std::vector<std::uint8_t>& bytes, const struct stat* replaced) {
    if (replaced != nullptr) {
        // The owner first: changing it clears the set-id bits that the mode then puts back.
        if (fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
            // Only the owner's own group, or nothing, where the process may not give the file away.
        }
        if (fchmod(fd, replaced->st_mode & 07777) != 0) Fail(errno);
    } else {
        // A temporary file is made readable by its owner alone; a new file is as readable as any.
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, 0666 & ~mask) != 0) Fail(errno);
    }
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) Fail(errno);
}

// Beside path under a temporary name of its own (whatever the length of path's last part), then
// renamed over it. replaced: the file there now, whose permissions and owner the new one takes.
// False, with errno set, where the folder cannot take a new file.
bool WriteBesideAndRename(const std::string& path, const std::vector<std::uint8_t>& bytes,
                          const struct stat* replaced) {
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
    Fill(fd, bytes, replaced);
    file.Fd = -1;
    if (close(fd) != 0) Fail(errno);
    if (rename(temporary.c_str(), path.c_str()) != 0) Fail(errno);
    done = true;
    return true;
}

// Gives the file fd, which no name leads to, the name name (which must be free); false with errno
// set where it cannot.
bool Name(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    // Without /proc mounted, through the descriptor itself, which older kernels allow only a process
    // with CAP_DAC_READ_SEARCH (the others get ENOENT).
    if (errno != ENOENT) return false;
    return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// A name in folder for a moment, as mkstemp would make one.
std::string TemporaryName(const std::string& folder) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string name = folder + "/.kadrix-view-";
    for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof letters - 1)];
    return name;
}

enum class TUnnamed { Written, Unsupported, Refused };

// As WriteBesideAndRename, but the file has no name until it is whole (O_TMPFILE), so that a process
// killed while writing it leaves nothing in the folder: a new file is then named path at once, one
// that replaces another is named beside it and renamed over it. Unsupported where the folder's
// filesystem (or the kernel) cannot make such a file, or name it; Refused, with errno set, where the
// folder cannot take a new file.
TUnnamed WriteUnnamedAndName(const std::string& path, const std::vector<std::uint8_t>& bytes,
                             const struct stat* replaced) {
    const std::string folder = FolderOf(path);
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // A kernel without O_TMPFILE takes it for O_DIRECTORY, and refuses to open a folder for writing.
    if (fd < 0) return errno == EOPNOTSUPP || errno == EISDIR ? TUnnamed::Unsupported : TUnnamed::Refused;
    FdCloser file{fd};
    Fill(fd, bytes, replaced);
    // A new file: a name that has appeared meanwhile is replaced as any other would be.
    bool named = replaced == nullptr && Name(fd, path);
    if (!named && replaced == nullptr && errno != EEXIST) {
        if (errno == ENOENT || errno == EPERM) return TUnnamed::Unsupported;
        Fail(errno);
    }
    for (int attempt = 0; !named && attempt < 100; ++attempt) {
        const std::string temporary = TemporaryName(folder);
        if (!Name(fd, temporary)) {
            if (errno == EEXIST) continue;
            if (errno == ENOENT || errno == EPERM) return TUnnamed::Unsupported;
            Fail(errno);
        }
        if (rename(temporary.c_str(), path.c_str()) != 0) {
            const int error = errno;
            unlink(temporary.c_str());
            Fail(error);
        }
        named = true;
    }
    if (!named) Fail(EEXIST);
    file.Fd = -1;
    if (close(fd) != 0) Fail(errno);
    return TUnnamed::Written;
}

// A new file at path, or one in place of the regular file replaced there, whole or not at all: false,
// with errno set, where the folder cannot take a new file.
bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, const struct stat* replaced) {
    switch (WriteUnnamedAndName(path, bytes, replaced)) {
    case TUnnamed::Written: return true;
    case TUnnamed::Refused: return false;
    case TUnnamed::Unsupported: break;
    }
    return WriteBesideAndRename(path, bytes, replaced);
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
        if (!WriteNewFile(target, bytes, nullptr)) Fail(errno);
        return;
    }
    if (S_ISDIR(status.st_mode)) Fail(EISDIR);
    if (!S_ISREG(status.st_mode)) return WriteInPlace(target, bytes, false);
    if (status.st_nlink > 1) return WriteInPlace(target, bytes, true);
    if (WriteNewFile(target, bytes, &status)) return;
    // A folder the process may not add to, with a file in it that it may write.
    if (errno == EACCES || errno == EPERM || errno == EROFS) return WriteInPlace(target, bytes, true);
    Fail(errno);
}

std::string OutputName(const std::string& path) { return path == "-" ? "standard output" : path; }
