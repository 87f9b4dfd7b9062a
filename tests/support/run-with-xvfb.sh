#!/usr/bin/env bash
# Runs a command against a private Xvfb server of its own, and optionally a window manager on it.
#   run-with-xvfb.sh [--wm openbox] [--no-glx] [--size WxH] [--] command args...
# The server picks a free display itself (-displayfd), so any number of these can run at once.
set -u
wm=""
glx="+extension GLX"
size="1280x1024"
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm="$2"; shift 2 ;;
    --no-glx) glx="-extension GLX"; shift ;;
    --size) size="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--wm NAME] [--no-glx] [--size WxH] [--] command..." >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "$0: Xvfb is not installed (Debian package xvfb)" >&2; exit 2; }

fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/displayfd"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset $glx 3>"$fifo_dir/displayfd" >"$fifo_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
if ! read -r -t 20 display <"$fifo_dir/displayfd" || [ -z "$display" ]; then
  echo "$0: Xvfb did not start:" >&2; cat "$fifo_dir/xvfb.log" >&2
  kill "$xvfb_pid" 2>/dev/null; exit 2
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1

wm_pid=""
if [ -n "$wm" ]; then
  "$wm" >"$fifo_dir/wm.log" 2>&1 &
  wm_pid=$!
  # The window manager is ready once it announces itself on the root window.
  for _ in $(seq 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
    sleep 0.05
  done
fi

"$@"
rc=$?
[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
kill "$xvfb_pid" 2>/dev/null
wait 2>/dev/null
exit $rc
