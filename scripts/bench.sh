#!/usr/bin/env bash
# Installs what is missing (as for the tests), builds and runs the benchmarks, each against a private
# Xvfb server.
#   bench/run-benchmarks.sh [build dir]   (default: build/bench, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
dir=${1:-build/bench}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKADRIX_BUILD_TESTS=OFF -DKADRIX_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" >/dev/null
xvfb=tests/common/run-with-xvfb.sh
for program in "$dir"/bench/kadrix_*_bench; do
  echo "== $(basename "$program")"
  "$xvfb" -- "$program"
done
