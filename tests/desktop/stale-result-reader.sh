# Sourced by screen-reader.sh once the window has the focus: a run stopped
# with "Přerušit" leaves the previous result, and the result box tells a
# reader that it does not belong to the inputs.
hear 20 '^Vklad text' "the focused deposit box"
calculate_defaults
# A run long enough to stop.
key shift+Tab shift+Tab
prepare_long_run
set_mark
xdotool key space
hear 30 '^Přerušit push button' "the focus on Přerušit"
set_mark
key space
hear 40 'beze změny' "the run stopped"
echo "heard: $(since | grep notification)"
found=
for _ in $(seq 12); do
  set_mark
  key Tab
  sleep 1.5
  if since | grep -q 'cílová částka'; then found=1; break; fi
done
[ -n "$found" ] || fail "Tab never reached the result box"
hear 10 'Předchozí výsledek' "the note on the result box"
echo "heard at the result box: $(since | tr '\n' '|')"
echo "screen reader heard the stopped run's note"
