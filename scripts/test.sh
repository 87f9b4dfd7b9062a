#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: as it ships, and under
# AddressSanitizer and UndefinedBehaviorSanitizer; then, built with clang under both sanitizers, runs
# each fuzzer for a fixed number of inputs. Every test starts its own Xvfb server.
source "$(dirname "$0")/common.sh"
scripts/install-deps.sh test

run_suite() {
  local dir=$1; shift
  build_tree "$dir" "$@"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Mesa's own reports are kept out by the suppressions file; see the comments in it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKADRIX_SANITIZE=ON -DKADRIX_BUILD_BENCHMARKS=OFF
# libFuzzer comes with clang, and the libraries it drives must be built by the same compiler.
CC=clang CXX=clang++ run_suite build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKADRIX_SANITIZE=ON \
  -DKADRIX_BUILD_FUZZERS=ON -DKADRIX_BUILD_TESTS=OFF -DKADRIX_BUILD_BENCHMARKS=OFF
