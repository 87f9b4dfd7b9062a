#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite in three stages: as it ships;
# under AddressSanitizer and UndefinedBehaviorSanitizer; and, built with clang under both sanitizers,
# each fuzzer for a fixed number of inputs. Every test starts its own Xvfb server. Every stage runs
# even when one before it failed; at the end each one's result is listed, and the status is 1 if any
# of them failed.
source "$(dirname "$0")/common.sh"
scripts/install-deps.sh test

names=()
results=()

# stage NAME DIR [CMAKE OPTIONS...]: builds DIR and runs its tests, and keeps what came of it.
stage() {
  local name=$1 dir=$2; shift 2
  echo "== $name: $dir"
  local log="$dir.ctest.log"
  local result
  if ! build_tree "$dir" "$@"; then
    result="FAILED to build"
  elif (cd "$dir" && ctest --output-on-failure -j"$jobs") 2>&1 | tee "$log"; then
    result="passed ($(summary "$log"))"
  else
    result="FAILED ($(summary "$log"))"$'\n'"$(failed_tests "$log")"
  fi
  names+=("$name")
  results+=("$result")
}

# CTest's closing line, "100% tests passed, 0 tests failed out of 730", as "730 tests, 0 failed".
summary() {
  sed -n 's/.* \([0-9][0-9]*\) tests\{0,1\} failed out of \([0-9][0-9]*\).*/\2 tests, \1 failed/p' "$1" | tail -n 1
}

# The names CTest lists after "The following tests FAILED:", one to a line, so that the list of results
# at the end says which ones to look at.
failed_tests() {
  sed -n '/The following tests FAILED:/,$ s/^[[:space:]]*[0-9][0-9]* - /    /p' "$1"
}

stage release build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Mesa's own reports are kept out by the suppressions file; see the comments in it.
# intercept_tls_get_addr=0: the runtimes of GCC 12 and clang 14 take a dynamic TLS block that malloc
# happens to place 16 bytes past a page's start (as it places libLLVM's, which Mesa loads, now and then)
# for one with glibc 2.19's header, read a bogus range from before it, and LeakSanitizer's exit check
# then crashes ("Tracer caught signal 11"): whether it does depends on the layout of the heap alone.
# Since glibc 2.25 those blocks are malloc's like any other, found by the leak check without it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
stage sanitizers build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKADRIX_SANITIZE=ON -DKADRIX_BUILD_BENCHMARKS=OFF
# libFuzzer comes with clang, and the libraries it drives must be built by the same compiler.
CC=clang CXX=clang++ stage fuzzers build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKADRIX_SANITIZE=ON \
  -DKADRIX_BUILD_FUZZERS=ON -DKADRIX_BUILD_TESTS=OFF -DKADRIX_BUILD_BENCHMARKS=OFF

echo "== results"
status=0
for i in "${!names[@]}"; do
  printf '  %-11s %s\n' "${names[$i]}:" "${results[$i]}"
  case "${results[$i]}" in passed*) ;; *) status=1 ;; esac
done
exit "$status"
