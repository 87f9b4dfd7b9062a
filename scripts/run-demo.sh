#!/usr/bin/env bash
# Installs what is missing, builds the demo and the model viewer (build/release/demo/kadrix-demo and
# build/release/viewer/kadrix-view) and starts the demo on the current X display.
source "$(dirname "$0")/common.sh"
scripts/install-deps.sh run
build_tree_target build/release "kadrix-demo kadrix-view" "${release_options[@]}"
exec build/release/demo/kadrix-demo
