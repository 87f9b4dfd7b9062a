#!/usr/bin/env bash
# Builds the Debian packages libkadrix2, libkadrix-dev, kadrix-demo and kadrix-view into build/package
# (a Release build for /usr), after installing what is missing for building them.
#   scripts/package.sh [build dir]
source "$(dirname "$0")/common.sh"
scripts/install-deps.sh package
dir=${1:-build/package}
build_tree "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DKADRIX_BUILD_TESTS=OFF \
  -DKADRIX_BUILD_BENCHMARKS=OFF >/dev/null
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/*.deb
