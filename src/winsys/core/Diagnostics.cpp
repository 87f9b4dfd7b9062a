#include "Diagnostics.h"

#include <cstdio>

namespace winsys::core {

void Report(const std::string& what) {
    // One write, so that lines of two processes sharing a terminal do not interleave.
    const std::string line = "kadrix: " + what + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace winsys::core
