#!/usr/bin/env bash
# Runs one of the bench's Python drivers against a build, on an X server of
# its own with a session bus and the accessibility bus:
#   bench/on-virtual-display.sh DRIVER.py BUILD_DIR [options of the driver]
# The driver gets the program (PROGRAM=path for another build of it) and the
# bare loops' benchmark as its first two arguments.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
driver=$here/$1
build=$(realpath "$2")
shift 2

workdir=$(mktemp -d)
server=
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi; rm -rf "$workdir"' EXIT
# shellcheck source=../tests/desktop/virtual-display.sh
source "$here/../tests/desktop/virtual-display.sh"
start_virtual_display 1280x1024

export LC_ALL=C.UTF-8 NO_AT_BRIDGE=0
dbus-run-session -- /usr/bin/python3 "$driver" \
  "${PROGRAM:-$build/sporeni}" "$build/bench/bench_long_calculation" "$@"
