#!/usr/bin/env bash
# Runs a Windows program of the build under wine64 (wine-run.sh) on Qt's
# Windows platform, on a virtual X display of its own managed by openbox:
# the tests of what the Windows platform hands to Windows itself.
#   scripts/windows/wine-on-display.sh program.exe [arguments]
# QT_QPA_PLATFORM may name the Windows platform with options of its own
# (windows:fontengine=gdi); any other platform gives way to the plain one.
# Without a window manager Wine waits some two seconds on every window it
# shows. Its desktop process stays on the display it was started with for as
# long as the prefix's server lives, so the server is ended before the program
# and after it: run these alone (RUN_SERIAL), never beside other programs of
# the prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/../../build-windows/wine}
end_wine() { timeout 30 wineserver -k 2>/dev/null || true; timeout 30 wineserver -w 2>/dev/null || true; }
trap end_wine EXIT
end_wine
platform=${QT_QPA_PLATFORM:-windows}
[[ $platform == windows || $platform == windows:* ]] || platform=windows
"$here/../../tests/desktop/with-openbox.sh" env QT_QPA_PLATFORM="$platform" "$here/wine-run.sh" "$@"
