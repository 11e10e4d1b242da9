#!/usr/bin/env bash
# Takes docs/screenshot.png: the program on a virtual X display after one
# calculation of 1000000 at 10 % for 10 years, with the credit line drawn
# for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-release.sh xdotool imagemagick

out=$PWD/docs/screenshot.png
cd build-release
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  ./sporeni & program=$!
  sleep 2
  window=$(xdotool search --sync --name "Výpočet úrokování" | head -n 1)
  # A deposit of 1000000 draws visible points; then "Výpočet" at its place.
  xdotool mousemove --window "$window" 60 322 click 1 key ctrl+a type 1000000
  xdotool mousemove --window "$window" 330 532 click 1
  sleep 3
  import -window root "'"$out"'"
  kill $program
'
echo "written $out"
