// The fuzzers' one way to report a broken promise: say which, then stop the run so that libFuzzer keeps
// the input that led there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline void Require(bool holds, const std::string& promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise.c_str());
    std::abort();
}
