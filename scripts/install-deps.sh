#!/usr/bin/env bash
# Installs the Debian packages that Kadrix needs.
#   install-deps.sh run    compilers, CMake and the X11/OpenGL/GLU/Xft libraries: enough to build and run the demo
#   install-deps.sh test   all of the above, plus GoogleTest, Google Benchmark, Xvfb, openbox, XTest, fonts
#                          and clang's sanitizer and fuzzer runtimes, for the test suite and the benchmarks
# Only packages that are missing are installed. For the tests it also generates the pl_PL.UTF-8 locale.
set -euo pipefail

run_packages=(build-essential cmake pkg-config libx11-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev
              libxft-dev libfontconfig-dev fonts-dejavu-core)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev libxrandr-dev xvfb xauth x11-utils openbox
               clang libclang-rt-14-dev locales)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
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
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ "$1" = test ]; then
  export -f enable_test_locale
  $sudo bash -c enable_test_locale
fi
