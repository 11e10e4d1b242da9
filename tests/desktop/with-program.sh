#!/usr/bin/env bash
# Runs the program from DATA_DIR on the current display while CLIENT, an
# assistive-tool script, drives it over the accessibility bus; CLIENT gets
# the program's name to find it by. Run under with-xvfb.sh and
# with-reader-bus.sh:
#   with-program.sh PROGRAM DATA_DIR CLIENT
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
client=$3
(cd "$data" && exec "$program") &
app=$!
trap 'kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true' EXIT
"$client" "$(basename "$program")"
