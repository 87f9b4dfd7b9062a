#!/usr/bin/env bash
# Installs what is missing (as for the tests), builds and runs the benchmarks, each against a private
# Xvfb server.
#   scripts/bench.sh [build dir]   (default: build/bench, a Release build)
source "$(dirname "$0")/common.sh"
scripts/install-deps.sh bench
dir=${1:-build/bench}
build_tree "$dir" -DCMAKE_BUILD_TYPE=Release -DKADRIX_BUILD_TESTS=OFF -DKADRIX_BUILD_BENCHMARKS=ON >/dev/null
for program in "$dir"/bench/kadrix_*_bench; do
  echo "== $(basename "$program")"
  tests/common/run-with-xvfb.sh -- "$program"
done
