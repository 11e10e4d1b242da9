#!/usr/bin/env bash
# Runs a command on a fresh virtual X display (1280 x 1024, or
# SPORENI_SCREEN_SIZE) managed by openbox:
#   with-openbox.sh COMMAND [ARGS...]
# SPORENI_XFT_DPI sets the X resource Xft.dpi, as a desktop's font settings
# do for a screen of that resolution.
set -euo pipefail

workdir=$(mktemp -d)
server=; manager=
cleanup() {
  local status=$?
  # Either may be gone already; the cleanup must reach the server all the same.
  if [ -n "$manager" ]; then kill "$manager" 2>/dev/null || true; wait "$manager" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$workdir"
  exit "$status"
}
trap cleanup EXIT

# shellcheck source=virtual-display.sh
source "$(dirname "$0")/virtual-display.sh"
start_virtual_display "${SPORENI_SCREEN_SIZE:-1280x1024}"

# openbox announces itself on the root window once it manages the screen.
# With several displays starting at once it now and then fails to open its
# display at the first attempt, though the server answers; it is started again.
for _ in $(seq 5); do
  HOME="$workdir" openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
  manager=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
    kill -0 "$manager" 2>/dev/null || break
    sleep 0.05
  done
  kill "$manager" 2>/dev/null || true
  wait "$manager" 2>/dev/null || true
  manager=
  sleep 0.2
done
[ -n "$manager" ] || { cat "$workdir/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }

# Written as xrdb writes it, a tab after the colon, which is what toolkits
# look for.
if [ -n "${SPORENI_XFT_DPI:-}" ]; then
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$SPORENI_XFT_DPI")"
fi

export QT_QPA_PLATFORM=xcb
"$@"
