#!/usr/bin/env bash
# Runs a command against a private Xvfb server of its own, and optionally a window manager on it.
#   run-with-xvfb.sh [--wm openbox] [--no-glx] [--size WxH] [--depth N] [--dpi N] [--] command args...
# (--dpi: the screen's physical size for that many dots per inch; Xvfb's own is 100.)
# The server picks a free display itself (-displayfd), so any number of these can run at once.
set -u
wm=""
glx="+extension GLX"
size="1280x1024"
depth=24
dpi=""
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm="$2"; shift 2 ;;
    --no-glx) glx="-extension GLX"; shift ;;
    --size) size="$2"; shift 2 ;;
    --depth) depth="$2"; shift 2 ;;
    --dpi) dpi="-dpi $2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--wm NAME] [--no-glx] [--size WxH] [--depth N] [--dpi N] [--] command..." >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "$0: Xvfb is not installed (Debian package xvfb)" >&2; exit 2; }

if [ -n "$wm" ] && ! command -v "$wm" >/dev/null; then
  echo "$0: the window manager $wm is not installed (Debian package $wm)" >&2; exit 2
fi

fifo_dir=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$fifo_dir"
}
trap cleanup EXIT
mkfifo "$fifo_dir/displayfd"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -screen 0 "${size}x${depth}" $dpi -nolisten tcp -noreset $glx 3>"$fifo_dir/displayfd" >"$fifo_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
if ! read -r -t 20 display <"$fifo_dir/displayfd" || [ -z "$display" ]; then
  echo "$0: Xvfb did not start:" >&2; cat "$fifo_dir/xvfb.log" >&2
  exit 2
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1

wm_ready() {
  if [ "$wm" = openbox ]; then
    [ -e "$fifo_dir/wm-ready" ]
  else
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
  fi
}

if [ -n "$wm" ]; then
  if [ "$wm" = openbox ]; then
    # Openbox announces itself on the root window before it has read its configuration, and a
    # window mapped in between is never managed; it runs the startup command once it is ready.
    openbox --startup "touch '$fifo_dir/wm-ready'" >"$fifo_dir/wm.log" 2>&1 &
  else
    "$wm" >"$fifo_dir/wm.log" 2>&1 &
  fi
  wm_pid=$!
  for _ in $(seq 400); do
    wm_ready && break
    sleep 0.05
  done
  if ! wm_ready; then
    echo "$0: the window manager $wm did not start:" >&2; cat "$fifo_dir/wm.log" >&2; exit 2
  fi
fi

"$@"
rc=$?
exit $rc
