// A directory of a test's own under /tmp, removed with what is in it when the test is done; and a file of
// given contents alone in one.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kadrix::testing {

class ScratchDirectory {
public:
    ScratchDirectory() {
        char pattern[] = "/tmp/kadrix-test-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch directory in /tmp");
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The path of name within it.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class ScratchFile {
public:
    ScratchFile(const std::string& name, const std::string& contents) : path_(directory_ / name) {
        std::ofstream(path_, std::ios::binary) << contents;
    }
    const std::string& Path() const { return path_; }

private:
    ScratchDirectory directory_;
    std::string path_;
};

}  // namespace kadrix::testing
