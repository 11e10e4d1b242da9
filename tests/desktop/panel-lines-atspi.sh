#!/usr/bin/env bash
# Runs the program on the current display and reads its text panel line by
# line over the accessibility bus; run under with-xvfb.sh and
# with-reader-bus.sh:
#   panel-lines-atspi.sh PROGRAM DATA_DIR
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
(cd "$data" && exec "$program") &
app=$!
trap 'kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true' EXIT
"$here/panel-lines-atspi.py" "$(basename "$program")"
