#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the program the way a
# desktop's menu does, by its entry's Exec= in its Path=; run under
# with-openbox.sh. The text panel must show the assignment with no error box,
# and the program listing once "Celý program" is ticked.
# Controls are found by their accessible names over the session's AT-SPI
# bus, as a user's assistive tool finds them, and clicked where they are.
#   installed-from-menu.sh BUILD_DIR
set -euo pipefail
if [ -z "${SPORENI_SESSION_BUS:-}" ]; then
  exec env SPORENI_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
fi
build=$1
here=$(cd "$(dirname "$0")" && pwd)

prefix=$(mktemp -d)
program=
cleanup() {
  local status=$?
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; fi
  rm -rf "$prefix"
  exit "$status"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
entry=$prefix/share/applications/sporeni.desktop
desktop-file-validate "$entry"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Path)" = "$prefix/share/sporeni" ] || fail "Path= is '$(key Path)', not the installed data directory"
for text in uvod.txt M5.txt; do
  [ -s "$(key Path)/$text" ] || fail "$text not installed in $(key Path)"
done

# A menu starts the entry in Path= with the session's PATH, here one that
# holds the installed program first.
(cd "$(key Path)" && PATH="$prefix/bin:$PATH" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec sh -c "exec $(key Exec)") &
program=$!

find_window() {  # NAME: waits for a visible window of that exact title
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
no_error_box() {
  local boxes
  boxes=$(xdotool search --onlyvisible --name '^Sporeni$' 2>/dev/null || true)
  [ -z "$boxes" ] || fail "an error box is open: $(xwininfo -id "$(echo "$boxes" | head -n 1)" -tree | head -n 3)"
}
click_on() {  # NAME: clicks the middle of the control of that accessible name
  local place
  place=$("$here/accessible-control.py" sporeni "$1") || fail "no control named '$1'"
  # shellcheck disable=SC2086
  xdotool mousemove $place click 1
}
panel_shows() {  # LINE: copies the whole panel, as a user would, until it holds LINE
  local copied=
  for _ in $(seq 50); do
    no_error_box
    xclip -selection clipboard </dev/null
    click_on "Zadání a výpis programu"
    xdotool key ctrl+a ctrl+c
    copied=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
    grep -qxF "$1" <<<"$copied" && return 0
    sleep 0.2
  done
  fail "the panel does not show '$1' but: $(head -c 200 <<<"$copied")"
}
first_line() { sed -n '1{s/^\xEF\xBB\xBF//;s/\r$//;p}' "$1"; }

window=$(find_window 'Výpočet úrokování') || true
no_error_box
[ -n "$window" ] || fail "the main window did not open"
xdotool windowactivate --sync "$window"

panel_shows "$(first_line "$(key Path)/uvod.txt")"

click_on "Celý program"
panel_shows "$(first_line "$(key Path)/M5.txt")"
no_error_box
echo "installed copy started from its desktop entry: assignment, then listing, no error box"
