#!/usr/bin/env bash
# Installs the Debian packages that Kadrix needs.
#   install-deps.sh run    compilers, CMake, the X11/OpenGL/GLU/Xft/XInput libraries, the Wayland, EGL,
#                          xkbcommon, libdecor (with its frame plugin) and FreeType ones, and assimp, libpng,
#                          libjpeg-turbo and OpenEXR for the model viewer: enough to build and run the demo and the viewer on either
#   install-deps.sh package  all that run needs, plus what making and checking Debian packages needs
#   install-deps.sh test   all of the above, plus GoogleTest, Google Benchmark, Xvfb, openbox, XTest, fonts,
#                          weston with libweston's headers (for the test seat's module), clang's sanitizer and
#                          fuzzer runtimes and assimp's test models, for the test suite
#   install-deps.sh bench  all of the above, plus f3d, the viewer the model-viewer benchmark compares with
#   install-deps.sh pictures  all that run needs, plus Xvfb, openbox, ImageMagick and assimp's test models, for
#                          the README's pictures (scripts/readme-pictures.sh)
# Only packages that are missing are installed. For the tests it also generates the pl_PL.UTF-8 locale.
set -euo pipefail

run_packages=(build-essential cmake pkg-config libx11-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev
              libxft-dev libfontconfig-dev libxi-dev fonts-dejavu-core libassimp-dev libpng-dev
              libjpeg62-turbo-dev libopenexr-dev
              libwayland-dev wayland-protocols libegl-dev libxkbcommon-dev libdecor-0-dev libdecor-0-plugin-1-cairo
              libfreetype-dev)
package_packages=(file dpkg-dev lintian)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev libxrandr-dev xvfb xauth x11-utils openbox
               clang libclang-rt-14-dev locales assimp-testmodels weston libweston-10-dev)
bench_packages=(f3d)
pictures_packages=(xvfb xauth x11-utils openbox imagemagick assimp-testmodels)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  package) wanted=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  bench) wanted=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  pictures) wanted=("${run_packages[@]}" "${pictures_packages[@]}") ;;
  *) echo "usage: $0 run|package|test|bench|pictures" >&2; exit 2 ;;
esac

# The number-format tests read a Polish locale, whose decimal separator is a comma.
enable_test_locale() {
  locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$' && return 0
  sed -i 's/^# *\(pl_PL.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
}

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
    echo "$0: as root, install these Debian packages first: ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if { [ "$1" = test ] || [ "$1" = bench ]; } && ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "$0: as root, generate the pl_PL.UTF-8 locale first (locale-gen)" >&2
    exit 1
  fi
  export -f enable_test_locale
  $sudo bash -c enable_test_locale
fi
