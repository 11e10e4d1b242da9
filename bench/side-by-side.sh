#!/usr/bin/env bash
# Press to result, side by side in one run (bench/side_by_side.py): for each
# of the six modes the bare loop, the window, and the window read over the
# accessibility bus every 20 ms:
#   bench/side-by-side.sh BUILD_DIR [--steps N] [--runs N] [--modes 0,1,...]
# PROGRAM=path times another build of the program against the same loops.
# Needs python3-xlib and python3-pyatspi.
exec "$(dirname "$(realpath "$0")")/on-virtual-display.sh" side_by_side.py "$@"
