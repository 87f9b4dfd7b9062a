#!/usr/bin/env bash
# The Debian packages from a clean build, the way a user meets them:
#   round-trip.sh SOURCE_DIR WORK_DIR RUN_WITH_XVFB
# makes libkadrix2, libkadrix-dev, kadrix-demo and kadrix-view (a Release build for /usr), checks them with lintian
# (no error, no warning) and checks that their binaries are stripped and hardened; installs them with
# apt, runs the installed demo under Xvfb, renders a model with the installed viewer, builds the README's example on the installed -dev package
# with CMake and with pkg-config and runs it; then purges them and finds nothing of them left.
# Installing needs root: elsewhere, or where one of the packages is installed already, it skips (77).
set -euo pipefail
src=$1
work=$2
xvfb=$3
packages=(libkadrix2 libkadrix-dev kadrix-demo kadrix-view)

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "skipped: installing packages needs root and apt-get"; exit 77
fi
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    echo "skipped: $package is installed on this system already, and stays as it is"; exit 77
  fi
done
fail() { echo "round trip: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKADRIX_BUILD_TESTS=OFF -DKADRIX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$work/build" -j"$(nproc)" >/dev/null
(cd "$work/build" && cpack -G DEB >/dev/null)
debs=()
for package in "${packages[@]}"; do
  deb=$(echo "$work/build/${package}_"*.deb)
  [ -f "$deb" ] || fail "cpack made no $package package"
  debs+=("$deb")
done

lint=$(lintian --fail-on error,warning "${debs[@]}" 2>&1) || fail "lintian: $lint"

unpacked="$work/unpacked"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$unpacked"; done
# (Each output is read whole first: grep -q stopping early would break the pipe under pipefail.)
has() { grep -q -- "$2" <<<"$1"; }
for binary in "$unpacked"/usr/bin/kadrix-demo "$unpacked"/usr/bin/kadrix-view "$unpacked"/usr/lib/*/libkadrix.so.2.* \
              "$unpacked"/usr/lib/*/kadrix2/egl.so; do
  has "$(file "$binary")" ', stripped' || fail "$binary is not stripped"
  has "$(readelf -d "$binary")" 'BIND_NOW' || fail "$binary is not linked with -z now"
  has "$(readelf -lW "$binary")" 'GNU_RELRO' || fail "$binary has no RELRO segment"
  # (The Wayland module calls none of the functions the C library fortifies.)
  case "$binary" in */egl.so) continue ;; esac
  has "$(readelf -W --dyn-syms "$binary")" '__[a-z]*_chk@' || fail "$binary calls no fortified functions"
done
for program in kadrix-demo kadrix-view; do
  has "$(readelf -h "$unpacked/usr/bin/$program")" 'DYN (Position-Independent Executable' ||
    fail "$program is no position-independent executable"
done

# The libraries of the Wayland module, which the library loads at run time, are the package's own
# dependencies; the frame's plugin, which libdecor loads, a recommendation.
runtime="${debs[0]}"
for needed in libwayland-client0 libwayland-egl1 libegl1 libxkbcommon0 libdecor-0-0; do
  has "$(dpkg-deb -f "$runtime" Depends)" "$needed" || fail "libkadrix2 does not depend on $needed"
done
has "$(dpkg-deb -f "$runtime" Recommends)" libdecor-0-plugin-1-cairo || fail "libkadrix2 does not recommend libdecor's frame"

# The shared MIME database as the system had it before: other programs (meshlab, say) may define some
# of the viewer's types too, and those stay after the purge.
mime_types() { sort /usr/share/mime/types 2>/dev/null || true; }
mime_before=$(mime_types)

purge() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null 2>&1 || true; }
trap purge EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" >/dev/null ||
  fail "apt-get could not install the packages"
installed=$(dpkg -L "${packages[@]}")

[ "$(kadrix-demo --version)" = "kadrix-demo 2.0.0" ] || fail "the installed kadrix-demo --version says otherwise"
status=0
"$xvfb" -- timeout 2 kadrix-demo || status=$?
[ "$status" -eq 124 ] || fail "the installed kadrix-demo ended with $status within two seconds"

printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n' >"$work/tetrahedron.obj"
"$xvfb" -- kadrix-view --output "$work/tetrahedron.png" "$work/tetrahedron.obj" ||
  fail "the installed kadrix-view could not render a model"
has "$(file "$work/tetrahedron.png")" 'PNG image data, 870 x 500' || fail "the installed kadrix-view wrote no picture"
# Without any display server, through the installed module.
env -u DISPLAY -u WAYLAND_DISPLAY kadrix-view --output "$work/offscreen.png" "$work/tetrahedron.obj" ||
  fail "the installed kadrix-view could not render a model without a display server"
cmp -s "$work/tetrahedron.png" "$work/offscreen.png" || fail "the picture drawn without a display server differs"
# The shared MIME database, where the system keeps one, learns the viewer's types from its trigger.
if command -v update-mime-database >/dev/null; then
  has "$(mime_types)" 'model/x-ply' || fail "the viewer's MIME types are not in the shared MIME database"
fi

cmake -S "$src/examples/myviewer" -B "$work/example" >/dev/null && cmake --build "$work/example" >/dev/null ||
  fail "the README's example does not build with CMake on libkadrix-dev"
cp "$src/examples/myviewer/main.cpp" "$work/myviewer.cpp"
(cd "$work" && c++ myviewer.cpp $(pkg-config --cflags --libs kadrix) -o myviewer) ||
  fail "the README's example does not build with pkg-config on libkadrix-dev"
for program in "$work/example/myviewer" "$work/myviewer"; do
  status=0
  "$xvfb" -- timeout 2 "$program" || status=$?
  [ "$status" -eq 124 ] || fail "$program ended with $status within two seconds"
done

trap - EXIT
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null || fail "apt-get could not purge them"
left=""
while IFS= read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then left="$left $path"; fi
done <<<"$installed"
for dir in /usr/include/kadrix /usr/lib/*/cmake/Kadrix /usr/lib/*/kadrix2 /usr/share/doc/libkadrix2 /usr/share/doc/libkadrix-dev \
           /usr/share/doc/kadrix-demo /usr/share/doc/kadrix-view; do
  if [ -e "$dir" ]; then left="$left $dir"; fi
done
[ -z "$left" ] || fail "left behind after purging:$left"
[ "$(mime_types)" = "$mime_before" ] ||
  fail "the shared MIME database differs from before the install:$(diff <(echo "$mime_before") <(mime_types) | sed -n 's/^[<>]/ &/p' | tr '\n' ' ')"
if has "$(ldconfig -p)" libkadrix; then fail "the loader's cache still names libkadrix"; fi
echo "round trip: built, checked, installed, used and purged ${packages[*]}"
