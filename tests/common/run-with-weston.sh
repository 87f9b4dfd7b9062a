#!/usr/bin/env bash
# Runs a command against a private headless weston of its own, with the test seat of the input module.
#   run-with-weston.sh [--module PATH] [--preload PATH] [--scale N] [--size WxH] [--] command args...
# Without --module the compositor has no seat at all (headless weston has none of its own). --preload
# puts a library in front of weston's own (LD_PRELOAD for weston alone): one that changes the shell.
# The compositor gets a runtime folder of its own (XDG_RUNTIME_DIR, mode 0700) and a socket in it, so
# any number of these can run at once; DISPLAY is unset, so that nothing reaches an X server instead.
set -u
module=""
preload=""
scale=1
size="1280x800"
while [ $# -gt 0 ]; do
  case "$1" in
    --module) module="$2"; shift 2 ;;
    --preload) preload="$2"; shift 2 ;;
    --scale) scale="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--module PATH] [--scale N] [--size WxH] [--] command..." >&2; exit 2; }
command -v weston >/dev/null || { echo "$0: weston is not installed (Debian package weston)" >&2; exit 2; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
# No panel (the windows' places stay the same whatever the clock says) and no input method.
cat >"$runtime/weston.ini" <<INI
[core]
idle-time=0
require-input=false
[shell]
panel-position=none
background-color=0xff202020
[input-method]
path=
INI
socket="kadrix-$$"
XDG_RUNTIME_DIR="$runtime" ${preload:+env LD_PRELOAD="$preload"} weston --config="$runtime/weston.ini" --backend=headless-backend.so --use-gl --debug \
  --socket="$socket" --width="${size%x*}" --height="${size#*x}" --scale="$scale" ${module:+--modules="$module"} \
  >"$runtime/weston.log" 2>&1 &
weston_pid=$!
# Ready once its socket and the module's FIFO are there and the shell has started.
for _ in $(seq 400); do
  [ -S "$runtime/$socket" ] && { [ -z "$module" ] || [ -p "$runtime/kadrix-input" ]; } &&
    grep -q "launching.*desktop-shell" "$runtime/weston.log" && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.025
done
if ! [ -S "$runtime/$socket" ] || { [ -n "$module" ] && ! [ -p "$runtime/kadrix-input" ]; }; then
  echo "$0: weston did not start:" >&2; tail -5 "$runtime/weston.log" >&2; exit 2
fi
# The shell's client maps the background a moment later; windows mapped before it would be placed twice.
sleep 0.2
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" KADRIX_WESTON_PID="$weston_pid"
unset DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1
"$@"
rc=$?
exit $rc
