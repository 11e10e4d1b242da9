#!/usr/bin/env bash
# Runs a command on a fresh virtual X display (1280 x 1024) managed by openbox:
#   with-openbox.sh COMMAND [ARGS...]
# The display number is the first free one, as Xvfb reports it.
set -euo pipefail

workdir=$(mktemp -d)
server=; manager=
cleanup() {
  local status=$?
  if [ -n "$manager" ]; then kill "$manager" 2>/dev/null; wait "$manager" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi
  rm -rf "$workdir"
  exit "$status"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
server=$!
number=
for _ in $(seq 200); do
  number=$(sed -n '1{/^[0-9][0-9]*$/p}' "$workdir/display")
  [ -n "$number" ] && [ "$(wc -l <"$workdir/display")" -ge 1 ] && break
  kill -0 "$server" 2>/dev/null || { cat "$workdir/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -n "$number" ] || { echo "Xvfb reported no display" >&2; exit 1; }
export DISPLAY=":$number"

# openbox announces itself on the root window once it manages the screen.
HOME="$workdir" openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
manager=$!
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$manager" 2>/dev/null || { cat "$workdir/openbox.log" >&2; exit 1; }
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb
"$@"
