#!/usr/bin/env bash
# The program's console side as a Windows user meets it in cmd.exe, under
# Wine: "sporeni" typed in a console runs sporeni.com, whose answer is in the
# console before cmd goes on, in letters the console shows whatever its code
# page, and in the console's code page when redirected; sporeni.exe is a
# window program, which never opens a console window, yet writes into the
# console it was started from; without options sporeni.com starts it.
#   console-windows.sh VERSION SPORENI_COM SPORENI_EXE EMULATOR...
set -euo pipefail
version=$1 com=$2 exe=$3
shift 3
run=("$@")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
[ "$(dirname "$com")" = "$(dirname "$exe")" ] || { echo "sporeni.com and sporeni.exe lie apart" >&2; exit 1; }
# cmd finds "sporeni" in its working folder.
cd "$(dirname "$exe")"
out=console-test
rm -rf "$out"
mkdir "$out"
trap 'rm -rf "$out"' EXIT

echo "-- subsystems"
subsystem() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Subsystem\s*[0-9a-f]*\s*//p'; }
[ "$(subsystem "$com")" = "(Windows CUI)" ] || fail "sporeni.com is not a console program: $(subsystem "$com")"
# A console program started from Explorer or the Start menu gets a console
# window; a window program never does.
[ "$(subsystem "$exe")" = "(Windows GUI)" ] || fail "sporeni.exe would open a console window: $(subsystem "$exe")"

# console COMMAND: what cmd /c shows in a console (a terminal of Wine's),
# which Wine hands on in UTF-8, carriage returns dropped.
console() {
  { timeout 120 script -qec "$(printf '%q ' "${run[@]}" cmd /c "$1")" /dev/null </dev/null || true; } |
    sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r'
}

echo "-- in a console of code page 437, which has no ř"
export LC_ALL=C.UTF-8
shown=$(console "sporeni --help & echo DALSI")
grep -q '^Použití: sporeni \[VOLBA\]$' <<<"$shown" || fail "--help in the console: $shown"
grep -q 'Spoření: výpočet úrokování vkladu se složeným úročením' <<<"$shown" || fail "letters lost in the console: $shown"
grep -q '/?, -h, --help' <<<"$shown" || fail "--help does not name /?: $shown"
if grep -q 'X11\|Wayland' <<<"$shown"; then fail "the help speaks of X11 or Wayland on Windows"; fi
[ "$(tail -n 1 <<<"$shown")" = DALSI ] || fail "the help did not come before the next command: $shown"
shown=$(console "sporeni --barva & echo DALSI")
grep -q '^sporeni: neznámá volba „--barva“$' <<<"$shown" || fail "the unknown option in the console: $shown"
[ "$(tail -n 1 <<<"$shown")" = DALSI ] || fail "the complaint did not come before the next command: $shown"
# The window program typed with its suffix still answers in the console.
shown=$(console "sporeni.exe --version")
grep -q "^sporeni $version$" <<<"$shown" || fail "sporeni.exe --version in the console: $shown"

echo "-- redirected, in a Czech console (code page 852)"
# Wine takes the Czech regional settings from LC_ALL; the host need not
# have the locale.
czech=(env LC_ALL=cs_CZ.UTF-8 "${run[@]}")
"${czech[@]}" cmd /c "sporeni --help > $out\\help.txt" </dev/null
expected=$(printf 'Použití: sporeni [VOLBA]\r\nSpoření: výpočet úrokování vkladu se složeným úročením. Otevře jedno okno.\r')
[ "$(iconv -f CP852 -t UTF-8 "$out/help.txt" | head -n 2)" = "$expected" ] ||
  fail "redirected help is not Windows text in code page 852: $(head -c 120 "$out/help.txt" | od -c | head -n 4)"
"${czech[@]}" cmd /c "sporeni.exe --barva 2> $out\\error.txt" </dev/null || true
# Code page 852 has no „“: the closest it has stands in.
[ "$(iconv -f CP852 -t UTF-8 "$out/error.txt" | head -n 1)" = "$(printf 'sporeni: neznámá volba "--barva"\r')" ] ||
  fail "the window program's redirected complaint: $(od -c "$out/error.txt" | head -n 3)"

echo "-- exit status"
status=0
"${run[@]}" "$com" --version >"$out/version.txt" </dev/null || status=$?
[ "$status" = 0 ] && [ "$(tr -d '\r' <"$out/version.txt")" = "sporeni $version" ] ||
  fail "sporeni.com --version: exit $status, printed $(cat "$out/version.txt")"
status=0
"${run[@]}" "$com" /barva >/dev/null 2>&1 </dev/null || status=$?
[ "$status" = 2 ] || fail "sporeni.com /barva: exit $status, not 2"

echo "-- without options, sporeni.com starts the window program and returns"
export LC_ALL=C.UTF-8 WINEQT_QPA_PLATFORM=offscreen
status=0
# The window program it starts must not hold this test's output open: ctest
# would wait for it.
"${run[@]}" "$com" </dev/null >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] || fail "sporeni.com without options: exit $status"
started=no
for _ in $(seq 1 60); do
  if pgrep -f 'sporeni\.exe' >/dev/null; then
    started=yes
    break
  fi
  sleep 0.5
done
[ "$started" = yes ] || fail "sporeni.exe did not start"
"${run[@]}" taskkill /f /im sporeni.exe >/dev/null 2>&1 </dev/null || true

[ "$failures" = 0 ] || exit 1
echo "the console side answers as a console program should"
