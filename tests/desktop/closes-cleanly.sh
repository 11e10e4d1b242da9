#!/usr/bin/env bash
# The program started with a "uvod.txt" whose characters its own face lacks,
# so that Qt draws them from other faces it finds through fontconfig, and
# closed with Alt+F4 as a user closes it. It must end with status 0, which in
# the sanitizer build also means that its leak check found nothing. Run under
# with-openbox.sh:
#   closes-cleanly.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
app=
cleanup() {
  local status=$?
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/output.txt" >&2 || true; exit 1; }

# A snowman, a tick, a contour integral, a double arrow, a chess knight,
# Hebrew, two Japanese ideographs and an emoji, after a UTF-8 mark.
printf '\xef\xbb\xbf\xe2\x98\x83 \xe2\x9c\x93 \xe2\x88\xae \xe2\x87\x94 \xe2\x99\x9e \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\r\n' >"$work/uvod.txt"
(cd "$work" && exec "$program") >"$work/output.txt" 2>&1 &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Výpočet úrokování$' 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "the main window did not open"
xdotool windowactivate --sync "$window"
# Time to lay out and paint the panel, which is where the faces are looked up.
sleep 1
xdotool key alt+F4
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
! grep -q 'Sanitizer' "$work/output.txt" || fail "the sanitizers reported"
echo "closed cleanly after drawing characters from other faces"
