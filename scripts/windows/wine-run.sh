#!/usr/bin/env bash
# Runs a Windows program of the build under wine64: ctest's emulator for the
# Windows build (CMAKE_CROSSCOMPILING_EMULATOR).
#   scripts/windows/wine-run.sh program.exe [arguments]
# The prefix is $WINEPREFIX, else build-windows/wine; the Qt DLLs come from
# $SPORENI_QT_WINDOWS/bin (the cached Qt) and MinGW's run-time from Debian's
# cross compiler. Every run ends within $SPORENI_WINE_TIMEOUT seconds (550,
# inside the tests' own 600): a fatal Qt error opens a message box that
# nobody closes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/../../build-windows/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko download dialog, and no menu entries on the host.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=d}
export WINEARCH=win64

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
dll_dirs=()
[ -n "${SPORENI_QT_WINDOWS:-}" ] && dll_dirs+=("$(windows_path "$SPORENI_QT_WINDOWS/bin")")
dll_dirs+=("$(windows_path "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")")")
dll_dirs+=("$(windows_path /usr/x86_64-w64-mingw32/lib)")
WINEPATH=$(IFS=';'; echo "${dll_dirs[*]}")
export WINEPATH

# Wine hands no QT_* variable of the host to a Windows program, but passes
# WINEQT_X on as QT_X. Qt Test writes to the debugger's output unless told to
# use stderr.
while IFS='=' read -r name _; do
  case $name in QT_*) export "WINE$name=${!name}" ;; esac
done < <(env)
export WINEQT_FORCE_STDERR_LOGGING=1

# Debian keeps wine64 out of PATH.
export WINELOADER=/usr/lib/wine/wine64
exec timeout -k 10 "${SPORENI_WINE_TIMEOUT:-550}" "$WINELOADER" "$@"
