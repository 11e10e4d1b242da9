#!/usr/bin/env bash
# The installed program's command line as a user meets it in a terminal, with
# no display at all and with one that cannot be reached, which the options
# must never try:
#   command-line.sh VERSION MANUAL [EMULATOR...] PROGRAM
set -euo pipefail
version=$1 manual=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run NAME EXPECTED_STATUS [ARGUMENTS...]: output in $out/NAME.{out,err}
run() {
  local name=$1 expected=$2 status=0
  shift 2
  env $display_environment "$@" >"$out/$name.out" 2>"$out/$name.err" </dev/null || status=$?
  [ "$status" = "$expected" ] || fail "$name: exit $status, not $expected; said: $(cat "$out/$name.err")"
}
program=("$@")

for display_environment in "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM" \
  "DISPLAY=:7654321 WAYLAND_DISPLAY=sporeni-no-such-socket QT_QPA_PLATFORM=xcb"; do
  echo "-- env $display_environment"
  run version 0 "${program[@]}" --version
  [ "$(cat "$out/version.out")" = "sporeni $version" ] || fail "--version printed '$(cat "$out/version.out")'"
  [ -s "$out/version.err" ] && fail "--version wrote to standard error: $(cat "$out/version.err")"

  run help 0 "${program[@]}" --help
  grep -q '^Použití: sporeni' "$out/help.out" || fail "--help printed no Czech usage: $(cat "$out/help.out")"
  for option in --help --version; do
    grep -q -- "$option" "$out/help.out" || fail "--help does not name $option"
  done
  [ -s "$out/help.err" ] && fail "--help wrote to standard error: $(cat "$out/help.err")"

  run unknown 2 "${program[@]}" --barva
  grep -q -- '--barva' "$out/unknown.err" || fail "the unknown option is not named: $(cat "$out/unknown.err")"
  [ -s "$out/unknown.out" ] && fail "an unknown option printed to standard output"
  run argument 2 "${program[@]}" uvod.txt
done

echo "-- no display at all"
display_environment="-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
status=0
env $display_environment "${program[@]}" >"$out/plain.out" 2>"$out/plain.err" </dev/null || status=$?
cat "$out/plain.err"
[ "$status" -ne 0 ] || fail "started without a display and exited 0"
# Qt's own abort (134) says that reinstalling might help, which it never does.
[ "$status" -lt 128 ] || fail "ended by signal $((status - 128)) rather than exiting"
[ "$(wc -l <"$out/plain.err")" = 1 ] || fail "said more than one line"
grep -q 'X11 nebo Wayland' "$out/plain.err" || fail "did not say it needs X11 or Wayland"

# The manual names the same options ("\-\-help" in its source).
for option in --help --version; do
  sed 's/\\-/-/g' "$manual" | grep -q -- "$option" || fail "$manual does not name $option"
done

[ "$failures" = 0 ] || exit 1
echo "the command line answers without a display"
