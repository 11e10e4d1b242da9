#!/usr/bin/env bash
# Times long calculations as the user waits for them, from the press to the
# result shown, against the bare loops (bench/wait_for_result.py):
#   bench/wait-for-result.sh BUILD_DIR [options of wait_for_result.py]
# PROGRAM=path times another build of the program against the same loops.
# Needs python3-xlib, python3-pyatspi, xclip and xdotool.
exec "$(dirname "$(realpath "$0")")/on-virtual-display.sh" wait_for_result.py "$@"
