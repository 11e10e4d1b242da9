#!/usr/bin/env bash
# The window as a blind user meets it: Orca reads it through speech-dispatcher
# while keys drive it, and every sentence Orca sends is taken from
# speech-dispatcher's protocol log. Run under with-openbox.sh:
#   screen-reader.sh PROGRAM DATA_DIR [SCENARIO]
# DATA_DIR holds uvod.txt and M5.txt. SCENARIO, a script sourced once the
# window has the focus, replaces the walk through the window below. Exits 77 (skipped) where Orca or its
# speech cannot be installed. SPORENI_ORCA_DEBUG=FILE keeps Orca's debug log.
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
here=$(dirname "$(realpath "$0")")

for tool in orca speech-dispatcher dbus-run-session gsettings xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed; no screen reader test"; exit 77; }
done
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] \
  || { echo "SKIP: speech-dispatcher's espeak-ng module is not installed; no screen reader test"; exit 77; }

if [ -z "${SPORENI_READER_HOME:-}" ]; then
  # A home of our own: speech goes to a null sound device, speech-dispatcher
  # logs every message, and the desktop asks toolkits for accessibility.
  home=$(mktemp -d)
  speechd_pid() { cat "$home/run/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null || true; }
  isolate=()
  cleanup() {
    local status=$?
    # Orca spawned speech-dispatcher, which outlives the session bus. In a
    # process namespace it ended with the namespace, and the number in its
    # pid file is not one of ours.
    local pid; pid=$(speechd_pid)
    if [ ${#isolate[@]} -eq 0 ] && [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$home"
    exit "$status"
  }
  trap cleanup EXIT
  mkdir -p "$home/.config/speech-dispatcher/modules" "$home/run" "$home/orca" "$home/log"
  chmod 700 "$home/run"
  printf 'pcm.!default { type null }\n' >"$home/.asoundrc"
  cp /etc/speech-dispatcher/modules/espeak-ng.conf "$home/.config/speech-dispatcher/modules/"
  cat >"$home/.config/speech-dispatcher/speechd.conf" <<EOF
LogLevel 3
LogDir "$home/log"
CustomLogFile "protocol" "$home/protocol.log"
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache LANG=C.UTF-8 LC_ALL=C.UTF-8 SPORENI_READER_HOME=$home
  # Orca refuses to start beside another Orca of the same user anywhere on
  # the machine; in a process namespace of its own it sees only this one.
  if unshare --pid --fork --mount-proc true 2>/dev/null; then
    isolate=(unshare --pid --fork --kill-child --mount-proc)
  fi
  status=0
  timeout 300 "${isolate[@]}" dbus-run-session -- "$0" "$@" || status=$?
  exit "$status"
fi

protocol=$HOME/protocol.log
orca= ; app=
cleanup_session() {
  local status=$?
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  if [ -n "$orca" ]; then kill "$orca" 2>/dev/null || true; wait "$orca" 2>/dev/null || true; fi
  if [ "$status" -ne 0 ]; then
    echo "--- spoken:" >&2
    spoken >&2 || true
  fi
  if [ -n "${SPORENI_ORCA_DEBUG:-}" ] && [ -f "$HOME/orca-debug.txt" ]; then cp "$HOME/orca-debug.txt" "$SPORENI_ORCA_DEBUG"; fi
  exit "$status"
}
trap cleanup_session EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every sentence Orca sent, one a line, markup and index marks taken out;
# key and character echo as "KEY x" and "CHAR x".
spoken() {
  [ -f "$protocol" ] || return 0
  /usr/bin/python3 - "$protocol" <<'EOF'
import re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
for data in re.findall(r"\] speechd:\s+\d+:DATA:\|(.*?)\n\| \(\d+\)", log, re.S):
    if data.startswith("<speak>"):
        print(" ".join(re.sub(r"<[^>]*>", "", data).split()))
    elif data.startswith(("CHAR ", "KEY ")):
        print(data.strip())
EOF
}
# The same lines, each after the second it reached speech-dispatcher.
spoken_timed() {
  [ -f "$protocol" ] || return 0
  /usr/bin/python3 - "$protocol" <<'EOF'
import re, sys, time
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
for stamp, micro, data in re.findall(r"\[([^\]]*?) : (\d+)\] speechd:\s+\d+:DATA:\|(.*?)\n\| \(\d+\)", log, re.S):
    seconds = time.mktime(time.strptime(stamp.strip(), "%a %b %d %H:%M:%S %Y")) + int(micro) / 1e6
    if data.startswith("<speak>"):
        print("%.3f\t%s" % (seconds, " ".join(re.sub(r"<[^>]*>", "", data).split())))
    elif data.startswith(("CHAR ", "KEY ")):
        print("%.3f\t%s" % (seconds, data.strip()))
EOF
}
# Marks what has been spoken so far; `since` prints what came after.
mark=0
set_mark() { mark=$(spoken | wc -l); }
since() { spoken | tail -n +"$((mark + 1))"; }
# Waits up to SECONDS for a line spoken since the mark that matches REGEX.
hear() {  # SECONDS REGEX WHAT
  local deadline=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$deadline" ]; do
    since | grep -qE -- "$2" && return 0
    sleep 0.2
  done
  fail "$3: not heard /$2/ within $1 s; heard since: $(since | tr '\n' '|')"
}
# The line spoken right after the first one since the mark matching REGEX.
after() { since | grep -A1 -E -- "$1" | sed -n 2p; }
key() { xdotool key --delay 120 "$@"; sleep 0.3; }
# With the modifier held as a hand holds it, so that Orca takes the key as
# the word navigation it is.
ctrl_key() { xdotool keydown ctrl; sleep 0.15; xdotool key "$1"; sleep 0.15; xdotool keyup ctrl; sleep 0.3; }
type_text() { xdotool type --delay 120 "$1"; sleep 0.3; }

# From the rate box: no interest and 125000000 years of monthly crediting,
# 1500000000 steps, longer than the reader takes to speak of it; ends with the
# focus on "Výpočet".
prepare_long_run() {
  key ctrl+a
  type_text 0
  key Tab ctrl+a
  type_text 125000000
  key Tab Tab Tab Tab Tab Tab Tab
  hear 10 'Perioda připisování úroků' "the crediting group"
  key Down
  hear 10 '^Měsíčně' "monthly crediting"
  set_mark
  key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
  hear 10 '^Výpočet push button' "back to Výpočet"
}

# From the deposit box, which has the focus: Tab to "Výpočet" and Space on
# the default inputs; the result is heard and the focus stays on "Výpočet".
calculate_defaults() {
  set_mark
  key Tab Tab Tab
  hear 10 '^Výpočet push button' "Tab to Výpočet"
  set_mark
  key space
  hear 10 '^notification Vypočítaná cílová částka: 25\.937424601\.?$' "the result after Space"
}

gsettings set org.gnome.desktop.interface toolkit-accessibility true
debug_args=()
if [ -n "${SPORENI_ORCA_DEBUG:-}" ]; then debug_args=(--debug-file="$HOME/orca-debug.txt"); fi
orca -u "$HOME/orca" "${debug_args[@]}" >"$HOME/orca.out" 2>&1 &
orca=$!
hear 30 '^Screen reader on' "Orca starting"

(cd "$data" && exec "$program") >"$HOME/program.out" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Výpočet úrokování$' 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "the main window did not open"
xdotool windowactivate --sync "$window"
if [ -n "${3:-}" ]; then
  # shellcheck source=/dev/null
  source "$3"
  exit 0
fi

# Whole values: the deposit box opens with the focus, read with its value.
hear 20 '^Vklad text' "the focused deposit box"
hear 10 '^10( selected)?\.$' "the deposit read whole"
echo "heard: Vklad text. $(after '^Vklad text')"

# The result, with the focus left on "Výpočet".
calculate_defaults
echo "heard: $(since | grep notification)"

# The refusal of a letter in "Vklad".
set_mark
key shift+Tab shift+Tab shift+Tab
hear 10 '^Vklad text' "back in Vklad"
set_mark
key a
hear 10 '^notification Nepřijatelný znak\. Sem lze zadat pouze číslo\.$' "the refused letter"
echo "heard: $(since | grep notification)"

# Values read whole whatever their length: 1000000 in Vklad, 1 in the rate.
key ctrl+a
type_text 1000000
key Tab ctrl+a
type_text 1
set_mark
key shift+Tab
hear 10 '^Vklad text' "Shift+Tab to Vklad"
hear 10 '^1000000( selected)?\.$' "1000000 read whole"
set_mark
key Tab
hear 10 '^Výše ročního úroku v % text' "Tab to the rate"
hear 10 '^1( selected)?\.$' "1 read whole"

# No freeze: word by word through "Vklad" and back, then the next box.
key shift+Tab
set_mark
ctrl_key Left
ctrl_key Right
ctrl_key Left
ctrl_key Right
key Tab
hear 10 '^Výše ročního úroku v % text' "the program answering after Ctrl+Left, Ctrl+Right in Vklad"
echo "heard after the word keys: $(since | tr '\n' '|')"

# A long run, from the rate box where the focus is.
prepare_long_run
set_mark
xdotool key space
# The moment the progress window is on the screen, to a few tens of ms.
opened=
for _ in $(seq 600); do
  if xdotool search --onlyvisible --name '^Průběh výpočtu$' >/dev/null 2>&1; then opened=$(date +%s.%N); break; fi
  sleep 0.02
done
[ -n "$opened" ] || fail "the progress window did not open"
hear 30 '^Průběh výpočtu dialog' "the progress window opening"
hear 30 '^Přerušit push button' "the focus on Přerušit"
hear 40 '^[0-9]+ percent\.?$' "the progress in per cent"
echo "heard during the run: $(since | tr '\n' '|')"
# The window and its focused button are told first, and at once: a user who
# pressed Space hears where the focus went before any figure.
spoken_timed | tail -n +"$((mark + 1))" >"$HOME/run-speech.txt"
/usr/bin/python3 - "$opened" "$HOME/run-speech.txt" <<'EOF' || fail "the progress window was not spoken at once and first"
import re, sys
opened = float(sys.argv[1])
lines = [line.rstrip("\n").split("\t", 1) for line in open(sys.argv[2], encoding="utf-8") if "\t" in line]
def first(pattern):
    return next((float(t) for t, text in lines if re.search(pattern, text)), float("inf"))
dialog, button, percent = first(r"^Průběh výpočtu dialog"), first(r"^Přerušit push button"), first(r"^[0-9]+ percent")
print("after the window opened: dialog %.2f s, Přerušit %.2f s, first per cent %.2f s"
      % (dialog - opened, button - opened, percent - opened))
sys.exit(0 if max(dialog, button) - opened <= 1.0 and max(dialog, button) <= percent else 1)
EOF
set_mark
key space
hear 40 '^notification Výpočet přerušen\. Vypočítaná cílová částka: 25\.937424601 beze změny\.$' "the run stopped"
echo "heard: $(since | grep notification)"
echo "screen reader heard the window's values, the result, the refusal and the long run"
