#!/usr/bin/env bash
# Installs what is missing, builds the demo and the model viewer (build/release/demo/kadrix-demo and
# build/release/viewer/kadrix-view, with the module of the Wayland and offscreen backends they load,
# build/release/src/kadrix/kadrix2/egl.so, and the viewer's manual page, build/release/kadrix-view.1) and
# starts the demo in the session's Wayland compositor or X display.
source "$(dirname "$0")/common.sh"
scripts/install-deps.sh run
build_tree_target build/release "kadrix-demo kadrix-view kadrix-view_manual" "${release_options[@]}"
if [ -z "${WAYLAND_DISPLAY:-}${WAYLAND_SOCKET:-}${DISPLAY:-}" ]; then
  echo "$0: built build/release/demo/kadrix-demo and build/release/viewer/kadrix-view, but there is no desktop" \
       "session to show the demo in (neither WAYLAND_DISPLAY nor DISPLAY is set): start it from one, or under" \
       "Xvfb (xvfb-run build/release/demo/kadrix-demo, Debian package xvfb); kadrix-view --output needs none" >&2
  exit 1
fi
exec build/release/demo/kadrix-demo
