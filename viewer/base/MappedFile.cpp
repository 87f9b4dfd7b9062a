#include "MappedFile.h"

#include "LoadError.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TMappedFile::TMappedFile(const std::string& path) {
    // O_NONBLOCK: should the name have become a FIFO since it was checked, opening it does not wait
    // (and O_NOCTTY: a terminal is not made the reader's); what was opened is then told by fstat.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw TLoadError(std::strerror(errno));
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        throw TLoadError("is not a regular file");
    }
    size_ = static_cast<std::size_t>(status.st_size);
    if (size_ > 0) {
        // Mapped page by page as it is read, and given back as readers are done with it (Done).
        void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            const int error = errno;
            close(fd);
            throw TLoadError(std::string("cannot be read: ") + std::strerror(error));
        }
        data_ = static_cast<char*>(mapped);
        madvise(data_, size_, MADV_WILLNEED);
    }
    close(fd);
}

TMappedFile::~TMappedFile() {
    if (owned_ && data_ != nullptr) munmap(data_, size_);
}

void TMappedFile::Done(std::size_t from, std::size_t to) const {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    from = (from + page - 1) / page * page;
    to = to / page * page;
    if (owned_ && data_ != nullptr && from < to) madvise(data_ + from, to - from, MADV_DONTNEED);
}
