#!/usr/bin/env bash
# Installs what is missing, builds the demo and starts it on the current X display.
source "$(dirname "$0")/common.sh"
scripts/install-deps.sh run
build_tree_target build/release kadrix-demo "${release_options[@]}"
exec build/release/demo/kadrix-demo
