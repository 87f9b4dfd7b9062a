#!/usr/bin/env bash
# Installs what is missing (as for the tests), builds and runs the benchmarks, each against a private
# Xvfb server; then those that run on either backend, and the Wayland start-up beside a plain
# wayland-egl program, each against a private headless weston.
#   scripts/bench.sh [build dir]   (default: build/bench, a Release build)
source "$(dirname "$0")/common.sh"
scripts/install-deps.sh bench
dir=${1:-build/bench}
build_tree "$dir" -DCMAKE_BUILD_TYPE=Release -DKADRIX_BUILD_TESTS=OFF -DKADRIX_BUILD_BENCHMARKS=ON >/dev/null
for program in "$dir"/bench/kadrix_*_bench; do
  case "$program" in *wayland*) continue ;; esac
  echo "== $(basename "$program")"
  tests/common/run-with-xvfb.sh -- "$program"
done
module="$PWD/$dir/tests/wayland/kadrix-weston-input.so"
if [ -f "$module" ]; then
  for program in "$dir"/bench/kadrix_frame_bench "$dir"/bench/kadrix_loop_bench "$dir"/bench/kadrix_wayland_startup_bench; do
    echo "== $(basename "$program") on Wayland"
    tests/common/run-with-weston.sh --module "$module" -- "$program"
  done
fi
