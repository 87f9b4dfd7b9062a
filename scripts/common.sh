# Sourced by the scripts in this folder: the set-up they share. Leaves the shell in the project's root.
#   build_tree DIR [CMAKE OPTIONS...]   configures DIR (quietly) and builds everything in it
#   build_tree_target DIR "TARGET..." [CMAKE OPTIONS...]   the same for the targets named
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs=$(nproc)

build_tree() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$jobs"
}

build_tree_target() {
  local dir=$1 targets=$2; shift 2
  # shellcheck disable=SC2086 # one word a target
  cmake -S . -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$jobs" --target $targets
}

# A build for running, with neither the tests nor the benchmarks.
release_options=(-DCMAKE_BUILD_TYPE=Release -DKADRIX_BUILD_TESTS=OFF -DKADRIX_BUILD_BENCHMARKS=OFF)
