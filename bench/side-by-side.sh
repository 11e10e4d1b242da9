#!/usr/bin/env bash
# Press to result, side by side in one run (bench/side_by_side.py): for each
# of the six modes the bare loop, the window, and the window read over the
# accessibility bus every 20 ms, on an X server of its own with a session bus
# and the accessibility bus:
#   bench/side-by-side.sh BUILD_DIR [--steps N] [--runs N] [--modes 0,1,...]
# PROGRAM=path times another build of the program against the same loops.
# Needs python3-xlib and python3-pyatspi.
set -euo pipefail
build=$(realpath "$1")
shift
here=$(dirname "$(realpath "$0")")

workdir=$(mktemp -d)
server=
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi; rm -rf "$workdir"' EXIT
# shellcheck source=../tests/desktop/virtual-display.sh
source "$here/../tests/desktop/virtual-display.sh"
start_virtual_display 1280x1024

export LC_ALL=C.UTF-8 NO_AT_BRIDGE=0
dbus-run-session -- /usr/bin/python3 "$here/side_by_side.py" \
  "${PROGRAM:-$build/sporeni}" "$build/bench/bench_long_calculation" "$@"
