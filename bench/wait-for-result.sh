#!/usr/bin/env bash
# Times long calculations as the user waits for them, from the press to the
# result shown, against the bare loops (bench/wait_for_result.py), on an X
# server of its own with a session bus and the accessibility bus:
#   bench/wait-for-result.sh BUILD_DIR [options of wait_for_result.py]
# PROGRAM=path times another build of the program against the same loops.
# Needs python3-xlib, python3-pyatspi, xclip and xdotool.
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
dbus-run-session -- /usr/bin/python3 "$here/wait_for_result.py" \
  "${PROGRAM:-$build/sporeni}" "$build/bench/bench_long_calculation" "$@"
