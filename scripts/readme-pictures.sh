#!/usr/bin/env bash
# Makes the README's pictures, docs/images/viewer.png and docs/images/demo.png: the viewer's picture of one
# of assimp's test models (its --output, drawn without any display server), and the demo's window, with
# openbox's frame, as a private Xvfb server shows it three seconds after the start (the demo spins from
# its start, so the cube's angle differs a little from one run to the next). Installs what is missing and
# builds the two programs as scripts/run-demo.sh does, in build/release.
source "$(dirname "$0")/common.sh"
scripts/install-deps.sh pictures
build_tree_target build/release "kadrix-demo kadrix-view" "${release_options[@]}"
mkdir -p docs/images

model=/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb
build/release/viewer/kadrix-view --backend=offscreen --size 870x500 --output docs/images/viewer.png "$model"

# Inside the Xvfb server: the demo's window, found by its class, captured with its frame.
capture_demo() {
  build/release/demo/kadrix-demo --backend=x11 &
  local demo=$! window="" tries=0
  while [ -z "$window" ] && [ $tries -lt 100 ]; do
    sleep 0.1
    window=$(xwininfo -root -tree | awk '/"kadrix-demo" "Kadrix-demo"/ { print $1; exit }')
    tries=$((tries + 1))
  done
  [ -n "$window" ] || { echo "$0: the demo's window did not show" >&2; kill "$demo"; return 1; }
  sleep 3
  import -frame -window "$window" docs/images/demo.png
  kill "$demo"
  wait "$demo" 2>/dev/null || true
}
export -f capture_demo
env -u WAYLAND_DISPLAY tests/common/run-with-xvfb.sh --wm openbox --size 1280x1024 -- bash -c capture_demo
echo "wrote docs/images/viewer.png and docs/images/demo.png"
