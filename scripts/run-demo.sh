#!/usr/bin/env bash
# Installs what is missing, builds the demo and starts it on the current X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKADRIX_BUILD_TESTS=OFF -DKADRIX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target kadrix-demo
exec build/release/demo/kadrix-demo
