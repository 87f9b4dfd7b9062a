// A name that another thread keeps turning between a regular file and a FIFO, as a file manager's
// or an attacker's renames would: each turn renames a fresh hard link of a prepared entry over it, so
// that the name is always there, and always one or the other.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace kadrix::testing {

class SwappingName {
public:
    // Swaps name (which it makes from regular, a file) with a FIFO, both prepared in folder, which must
    // be on name's filesystem; folder holds nothing else of the caller's.
    SwappingName(const std::string& regular, const std::string& folder, const std::string& name)
        : regular_(folder + "/regular"), fifo_(folder + "/fifo"), turn_(folder + "/turn"), name_(name) {
        std::filesystem::copy_file(regular, regular_);
        if (mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("cannot make a FIFO in " + folder);
        Put(regular_);
        swapper_ = std::thread([this] {
            while (!stop_) {
                Put(fifo_);
                Put(regular_);
            }
        });
    }
    // Stops with the name a regular file.
    ~SwappingName() { Stop(); }
    SwappingName(const SwappingName&) = delete;
    SwappingName& operator=(const SwappingName&) = delete;

    void Stop() {
        stop_ = true;
        if (swapper_.joinable()) swapper_.join();
    }

    // Ends any wait for a writer in an open of the FIFO for reading (a viewer that hangs on it), as
    // many as wait: true where there was one.
    bool ReleaseWaitingReaders() const {
        bool released = false;
        // Without O_NONBLOCK's ENXIO there is a reader opening or holding it.
        for (int fd, round = 0; round < 100 && (fd = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0;
             ++round) {
            close(fd);
            released = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return released;
    }

private:
    void Put(const std::string& entry) const {
        std::error_code ignored;
        std::filesystem::remove(turn_, ignored);
        if (link(entry.c_str(), turn_.c_str()) == 0) std::rename(turn_.c_str(), name_.c_str());
    }

    std::string regular_, fifo_, turn_, name_;
    std::atomic<bool> stop_{false};
    std::thread swapper_;
};

}  // namespace kadrix::testing
