#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-release.sh

# The text panel reads uvod.txt and M5.txt from the working directory; the
# build directory holds both.
cd build-release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program on a virtual X display (Xvfb)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./sporeni
fi
exec ./sporeni
