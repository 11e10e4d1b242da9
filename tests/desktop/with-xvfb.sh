#!/usr/bin/env bash
# Runs a command on a private virtual X display of its own, without a window
# manager, and stops the server after it:
#   with-xvfb.sh [--size WIDTHxHEIGHT] COMMAND [ARGS...]
set -euo pipefail

size=1280x1024
if [ "${1:-}" = --size ]; then
  size=$2
  shift 2
fi
workdir=$(mktemp -d)
server=
cleanup() {
  local status=$?
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$workdir"
  exit "$status"
}
trap cleanup EXIT

# shellcheck source=virtual-display.sh
source "$(dirname "$0")/virtual-display.sh"
start_virtual_display "$size"
status=0
"$@" || status=$?
exit "$status"
