#!/usr/bin/env bash
# Takes docs/screenshot.png: the program on a virtual X display after one
# calculation of 1000000 at 10 % for 10 years, with the credit line drawn
# for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-release.sh xvfb xdotool imagemagick dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi

out=$PWD/docs/screenshot.png
cd build-release
# Controls are found by their accessible names, as an assistive tool finds them.
export FIND_CONTROL=$OLDPWD/tests/desktop/accessible-control.py
dbus-run-session -- "$OLDPWD/tests/desktop/with-xvfb.sh" --size 800x600 bash -c '
  set -e
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ./sporeni & program=$!
  xdotool search --sync --name "Výpočet úrokování" >/dev/null
  # A deposit of 1000000 draws visible points; then "Výpočet".
  xdotool mousemove $("$FIND_CONTROL" sporeni Vklad) click 1 key ctrl+a type 1000000
  xdotool mousemove $("$FIND_CONTROL" sporeni Výpočet) click 1
  sleep 3
  import -window root "'"$out"'"
  kill $program
'
echo "written $out"
