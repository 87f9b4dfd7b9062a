// The processor time a running process has taken, as the system counts it: for tests that a program
// is idle while nothing happens, and for the benchmarks' processor time per second.
#pragma once

#include <sys/types.h>

namespace kadrix::testing {

// Seconds of processor time the process has used so far, all its threads together (not its children),
// in steps of the system's clock tick; 0 for a process that is not there.
double ProcessorSeconds(pid_t pid);

}  // namespace kadrix::testing
