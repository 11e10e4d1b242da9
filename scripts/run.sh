#!/usr/bin/env bash
# The README's run command: installs what building and running need, builds
# the program in Release and starts it, passing on any arguments
# (scripts/run.sh --help). With no display at all it starts the program on a
# private virtual X display instead (Xvfb, installed for that).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

headless=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ] && [ $# -eq 0 ]; then
  headless=true
fi
if $headless; then
  scripts/build-release.sh xvfb
else
  scripts/build-release.sh
fi

# The text panel reads uvod.txt and M5.txt from the working directory; the
# build directory holds both.
cd build-release
if $headless; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): starting the program on a private"
  echo "virtual X display (Xvfb), where it runs as on a desktop but nobody sees it. Ctrl+C ends it."
  exec "$root/tests/desktop/with-xvfb.sh" ./sporeni
fi
exec ./sporeni "$@"
