#!/usr/bin/env bash
# The Windows leg of the test command: builds the program and its tests for
# 64-bit Windows (scripts/build-windows.sh, which builds Qt for MinGW first
# where the cache lacks it), runs the core and window tests as Windows
# programs under wine64, then unzips the package into an empty folder and
# uses the window there on a virtual X display, and installs and uninstalls
# the installer silently. Tests whose subject is the Linux desktop or its
# package (labels desktop, package) are left out; the window's tests on the
# Windows platform (*_windows_platform) run after the others, one at a time.
# The Wine prefix lives in build-windows/wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh wine64 wine fonts-wine xvfb xauth xdotool xclip x11-utils openbox procps bsdutils
scripts/build-windows.sh --tests

out=$root/build-windows
export WINEPREFIX=$out/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d
export WINEARCH=win64
# Wine takes the user's locale from LC_ALL: English, as the tests expect.
export LC_ALL=C.UTF-8
export WINELOADER=/usr/lib/wine/wine64
wine=(timeout -k 10 120 "$WINELOADER")

pids=()
cleanup() {
  # The prefix's wineserver would outlive the leg and hold its pipes open.
  timeout 30 wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  [ -n "${smoke_dir:-}" ] && rm -rf "$smoke_dir"
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/.ready" ]; then
  echo "== A new Wine prefix in $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  timeout -k 10 300 wineboot -i >/dev/null 2>&1
  timeout 120 wineserver -w
  touch "$WINEPREFIX/.ready"
fi
# Windows has Tahoma in its fonts folder. Debian's Wine, run as here, lists
# no Tahoma of its own to programs, which would leave them the built-in face.
fonts=$WINEPREFIX/drive_c/windows/Fonts
for face in tahoma tahomabd; do
  [ -f "$fonts/$face.ttf" ] || cp "/usr/share/wine/fonts/$face.ttf" "$fonts/"
done
# Windows also lists them in the registry, where a program drawing through
# FreeType looks for a face's file.
fonts_key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
"${wine[@]}" reg add "$fonts_key" /v 'Tahoma (TrueType)' /t REG_SZ /d tahoma.ttf /f >/dev/null 2>&1
"${wine[@]}" reg add "$fonts_key" /v 'Tahoma Bold (TrueType)' /t REG_SZ /d tahomabd.ttf /f >/dev/null 2>&1

echo "== Core and window tests under Wine"
# Each test process starts Wine afresh (2-3 s); ctest's timeout ends any run.
ctest --test-dir "$out" -LE 'desktop|package' --output-on-failure --timeout 600 \
  --parallel "${CTEST_PARALLEL_LEVEL:-2}"
echo "== The window on the Windows platform under Wine"
ctest --test-dir "$out" -R '_windows_platform$' --output-on-failure --timeout 600

# A virtual display of our own; the server says which number it took.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  pids+=($!)
  read -r -t 30 display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=:$display
}

echo "== The zip, unzipped into an empty folder and used there"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
name=sporeni-$version-win64
smoke_dir=$(mktemp -d)
(cd "$smoke_dir" && unzip -q "$out/$name.zip")
start_xvfb
# Started from its own folder, with nothing of the build on its path.
(cd "$smoke_dir/$name" && WINEPATH= "${wine[@]}" sporeni.exe >/dev/null 2>&1) &
pids+=($!)
window=
for _ in $(seq 1 120); do
  window=$(xdotool search --onlyvisible --name '^Výpočet úrokování$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "the window did not open"; exit 1; }
sleep 2
# The window's client area is 792 x 566; whatever frame the X window holds
# besides lies around it, with the caption on top.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(((WIDTH - 792) / 2))
top=$((HEIGHT - 566 - border))
# xdotool complains of the input focus where no window manager runs.
click() { xdotool mousemove --window "$window" $((border + $1)) $((top + $2)) click 1 2>/dev/null; sleep 0.3; }
click 68 322 # "Vklad"
xdotool key --window "$window" ctrl+a 2>/dev/null
xdotool type --window "$window" --delay 50 1000 2>/dev/null
click 333 532 # "Výpočet"
sleep 1
click 145 530 # the result
xdotool key --window "$window" ctrl+a ctrl+c 2>/dev/null
sleep 1
result=$(timeout 10 xclip -o -selection clipboard 2>/dev/null || true)
echo "result shown for a deposit of 1000: '$result'"
[ "$result" = "2593.7424601" ] || { echo "expected 2593.7424601"; exit 1; }
xdotool key --window "$window" alt+F4 2>/dev/null || true
timeout 60 wineserver -w || true

echo "== The installer, silently in and out"
programs="$WINEPREFIX/drive_c/Program Files/Sporeni"
menu_entry="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Spoření.lnk"
desktop_entry="$WINEPREFIX/drive_c/users/Public/Desktop/Spoření.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sporeni'
setup=$out/$name-setup.exe
# What Temp holds before, to tell what the installer or uninstaller leaves.
temp_listing() { find "$WINEPREFIX"/drive_c/users/*/Temp "$WINEPREFIX/drive_c/windows/temp" -mindepth 1 2>/dev/null | sort; }
temp_before=$(temp_listing)
# reg query prints in the console's code page; an export keeps the name whole.
key_file=$smoke_dir/uninstall.reg
uninstall_entry() {
  "${wine[@]}" reg export "$uninstall_key" "Z:${key_file//\//\\}" /y >/dev/null
  iconv -f UTF-16 -t UTF-8 "$key_file" | tr -d '\r'
}
# A value of the entry as Windows reads it, quotes and backslashes unescaped.
entry_value() { sed -n "s/^\"$1\"=\"\(.*\)\"$/\1/p" <<<"$entry" | sed 's/\\"/"/g; s/\\\\/\\/g'; }

# Without /DESKTOP (as a silent install's default, and the box unticked) no
# desktop entry; with it, one.
for desktop in no yes; do
  options=(/S)
  [ "$desktop" = yes ] && options+=(/DESKTOP)
  "${wine[@]}" "Z:${setup//\//\\}" "${options[@]}"
  timeout 120 wineserver -w
  for file in sporeni.exe sporeni.com uvod.txt M5.txt Qt6Core.dll platforms/qwindows.dll uninstall.exe; do
    [ -f "$programs/$file" ] || { echo "not installed: $file"; exit 1; }
  done
  [ -f "$menu_entry" ] || { echo "no Start-menu entry"; exit 1; }
  if [ "$desktop" = yes ]; then
    [ -f "$desktop_entry" ] || { echo "no desktop entry with /DESKTOP"; exit 1; }
  else
    [ ! -e "$desktop_entry" ] || { echo "a desktop entry nobody asked for"; exit 1; }
  fi
  entry=$(uninstall_entry)
  [ "$(entry_value DisplayName)" = "Spoření" ] || { echo "not listed for uninstalling: $entry"; exit 1; }
  [ "$(entry_value DisplayVersion)" = "$version" ] || { echo "no version in the entry: $entry"; exit 1; }
  [ -n "$(entry_value Publisher)" ] || { echo "no publisher in the entry: $entry"; exit 1; }
  # The size in kilobytes, within a tenth of what the folder holds.
  size=$(sed -n 's/^"EstimatedSize"=dword:\([0-9a-f]*\)$/\1/p' <<<"$entry")
  installed=$(du -sk --apparent-size "$programs" | cut -f1)
  [ -n "$size" ] && [ $((16#$size * 10)) -ge $((installed * 9)) ] && [ $((16#$size * 10)) -le $((installed * 11)) ] ||
    { echo "estimated size '${size:-none}' (hex kB) against $installed kB installed"; exit 1; }
  [ "$(temp_listing)" = "$temp_before" ] || { echo "the installer left in Temp:"; comm -13 <(echo "$temp_before") <(temp_listing); exit 1; }
  echo "installed (desktop entry: $desktop): $(entry_value Publisher), version $version, $((16#$size)) kB"

  # Uninstalled as Settings does it: its command line from the entry, run
  # in a batch file, which waits for it as Settings does. Once it returns
  # the entry, the shortcuts and the program are gone; the uninstaller's
  # own file and folder follow once it has ended.
  quiet=$(entry_value QuietUninstallString)
  [ -n "$quiet" ] || { echo "no quiet uninstall command: $entry"; exit 1; }
  printf '@%s\r\n' "$quiet" >"$smoke_dir/uninstall.bat"
  "${wine[@]}" cmd /c "Z:${smoke_dir//\//\\}\\uninstall.bat"
  if "${wine[@]}" reg query "$uninstall_key" >/dev/null 2>&1; then
    echo "still listed for uninstalling once the uninstaller returned"
    exit 1
  fi
  for file in sporeni.exe sporeni.com Qt6Core.dll platforms; do
    [ ! -e "$programs/$file" ] || { echo "$file still there once the uninstaller returned"; exit 1; }
  done
  [ ! -e "$menu_entry" ] || { echo "Start-menu entry left behind"; exit 1; }
  [ ! -e "$desktop_entry" ] || { echo "desktop entry left behind"; exit 1; }
  timeout 120 wineserver -w
  [ ! -e "$programs" ] || { echo "left behind:"; find "$programs"; exit 1; }
  [ "$(temp_listing)" = "$temp_before" ] || { echo "the uninstaller left in Temp:"; comm -13 <(echo "$temp_before") <(temp_listing); exit 1; }
done
echo "uninstalled without a trace"
