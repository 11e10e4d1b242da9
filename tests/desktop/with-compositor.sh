#!/usr/bin/env bash
# Runs a command as a client of a compositor of its own, natively on Wayland
# or through the compositor's Xwayland, or under KDE's window manager on X11:
#   with-compositor.sh mutter|weston|kwin_wayland wayland|xcb COMMAND [ARGS...]
#   with-compositor.sh kwin_x11 xcb COMMAND [ARGS...]
# mutter and kwin_wayland run nested in a window on a virtual X display, and
# kwin_x11 manages one; its pixels are the compositor's output
# (SPORENI_SCREEN=x11:DISPLAY). weston runs on its headless backend with the
# screenshooter enabled (SPORENI_SCREEN=weston).
# The native run sets no platform, as a GNOME session sets none: Qt tries
# Wayland first wherever a compositor answers. Exits 77 (skipped) when the compositor or
# Qt's Wayland plugin is not installed.
set -euo pipefail

compositor=$1 platform=$2
shift 2
here=$(dirname "$0")
skip() { echo "SKIP: $*"; exit 77; }

case $compositor in
  mutter) command -v mutter >/dev/null && command -v dbus-run-session >/dev/null \
            || skip "mutter or dbus-run-session is not installed (scripts/install-deps.sh --tests installs them)" ;;
  weston) command -v weston >/dev/null && command -v weston-screenshooter >/dev/null \
            || skip "weston is not installed (scripts/install-deps.sh --tests installs it)" ;;
  kwin_x11|kwin_wayland)
          command -v "$compositor" >/dev/null && command -v dbus-run-session >/dev/null \
            || skip "$compositor or dbus-run-session is not installed (scripts/install-deps.sh --tests installs them)" ;;
  *) echo "unknown compositor $compositor" >&2; exit 2 ;;
esac
if [ "$platform" = wayland ]; then
  plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
  [ -e "$plugins/platforms/libqwayland-generic.so" ] \
    || skip "Qt's Wayland platform plugin (qt6-wayland) is not installed"
else
  command -v Xwayland >/dev/null || skip "Xwayland is not installed"
fi

workdir=$(mktemp -d)
server=; compositor_pid=
cleanup() {
  local status=$?
  # The compositor stops its Xwayland and, for mutter, the session bus with it.
  if [ -n "$compositor_pid" ]; then
    kill "$compositor_pid" 2>/dev/null || true
    wait "$compositor_pid" 2>/dev/null || true
  fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$workdir"
  exit "$status"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$workdir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="sporeni-$$"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
[ "$platform" = xcb ] && export QT_QPA_PLATFORM=xcb
unset XDG_SESSION_TYPE
# The test's bound: well inside ctest's, so that this script still stops
# what it started.
budget=${SPORENI_COMPOSITOR_TEST_SECONDS:-150}

# Runs "$@" inside the compositor's session; its output and exit status are
# left in $workdir/test.log and $workdir/test.status.
session_command() {
  {
    echo '#!/bin/sh'
    echo 'umask 022'
    [ "${1:-}" = no-x11 ] && echo 'unset DISPLAY'
    printf 'timeout -k 5 %q' "$budget"
    shift
    printf ' %q' "${command_line[@]}"
    printf ' >%q 2>&1\n' "$workdir/test.log"
    printf 'echo $? >%q\n' "$workdir/test.status"
  } >"$workdir/session.sh"
  chmod +x "$workdir/session.sh"
}
finish_session() {
  [ -e "$workdir/test.log" ] && cat "$workdir/test.log"
  if [ ! -s "$workdir/test.status" ]; then
    cat "$workdir/compositor.log" >&2
    echo "$compositor did not run the test" >&2
    exit 1
  fi
  status=$(cat "$workdir/test.status")
  [ "$status" = 0 ] || tail -n 30 "$workdir/compositor.log"
  exit "$status"
}
command_line=("$@")

if [ "$compositor" = kwin_x11 ]; then
  # shellcheck source=virtual-display.sh
  source "$here/virtual-display.sh"
  start_virtual_display 1280x1024
  export SPORENI_SCREEN="x11:$DISPLAY" XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true
  # kwin keeps a window where the program places it, and tells how wide its
  # frame is only once it has taken the window on.
  export SPORENI_PROGRAM_PLACES_WINDOWS=1 SPORENI_FRAME_KNOWN_AFTER_MAP=1
  session_command x11
  # kwin claims the screen, then the test runs in the same session bus;
  # the session ends with the test.
  dbus-run-session -- sh -c '
      HOME=$1 kwin_x11 --replace >"$2/compositor.log" 2>&1 &
      kwin=$!
      for _ in $(seq 400); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        kill -0 $kwin 2>/dev/null || break
        sleep 0.05
      done
      "$2/session.sh"
      kill $kwin 2>/dev/null; wait $kwin 2>/dev/null; true' \
    sh "$workdir" "$workdir" &
  compositor_pid=$!
  wait "$compositor_pid" || true
  compositor_pid=
  finish_session
fi

if [ "$compositor" = kwin_wayland ]; then
  # shellcheck source=virtual-display.sh
  source "$here/virtual-display.sh"
  start_virtual_display 1280x1024
  export SPORENI_SCREEN="x11:$DISPLAY" XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true
  xwayland=()
  if [ "$platform" = xcb ]; then
    xwayland=(--xwayland)
    # kwin keeps an X11 window where the program places it, and tells how
    # wide its frame is only once it has taken the window on.
    export SPORENI_PROGRAM_PLACES_WINDOWS=1 SPORENI_FRAME_KNOWN_AFTER_MAP=1
    umask 000
    if [ -d /tmp/.X11-unix ] && [ "$(stat -c %a /tmp/.X11-unix)" != 1777 ]; then
      skip "/tmp/.X11-unix is not sticky and writable by all, so kwin starts no Xwayland"
    fi
    session_command x11
  else
    session_command no-x11
  fi
  # Debian's kwin_wayland carries a file capability (cap_sys_resource) that a
  # process without it in its bounding set may not execute; a copy has none.
  cp "$(command -v kwin_wayland)" "$workdir/kwin_wayland"
  HOME=$workdir dbus-run-session -- "$workdir/kwin_wayland" --x11-display "$DISPLAY" --socket "$socket" \
    --width 1280 --height 1024 --no-lockscreen "${xwayland[@]}" \
    --exit-with-session "$workdir/session.sh" >"$workdir/compositor.log" 2>&1 &
  compositor_pid=$!
  wait "$compositor_pid" || true
  compositor_pid=
  finish_session
fi

if [ "$compositor" = mutter ]; then
  # shellcheck source=virtual-display.sh
  source "$here/virtual-display.sh"
  start_virtual_display 1280x1024
  export SPORENI_SCREEN="x11:$DISPLAY"
  export XDG_CURRENT_DESKTOP=GNOME
  xwayland=(--no-x11)
  if [ "$platform" = xcb ]; then
    xwayland=()
    # mutter places an X11 window where the program asks.
    export SPORENI_PROGRAM_PLACES_WINDOWS=1
    # Xwayland wants the socket directory sticky and writable by all; mutter
    # creating it under a umask of 022 would leave it otherwise and then
    # refuse it.
    umask 000
    if [ -d /tmp/.X11-unix ] && [ "$(stat -c %a /tmp/.X11-unix)" != 1777 ]; then
      skip "/tmp/.X11-unix is not sticky and writable by all, so mutter starts no Xwayland"
    fi
  fi
  # mutter starts the command once it and its Xwayland are ready, with
  # WAYLAND_DISPLAY and DISPLAY set, and ends when the command ends.
  MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 dbus-run-session -- \
    mutter --nested --wayland "${xwayland[@]}" --wayland-display="$socket" -- \
    sh -c 'out=$1 budget=$2; shift 2; umask 022
           timeout -k 5 "$budget" "$@" >"$out.log" 2>&1; echo $? >"$out.status"' \
    sh "$workdir/test" "$budget" "$@" >"$workdir/compositor.log" 2>&1 &
  compositor_pid=$!
  wait "$compositor_pid" || true
  compositor_pid=
  finish_session
fi

weston_args=(-B headless-backend.so --use-pixman --width=1280 --height=1024 --socket="$socket"
             --idle-time=0 --no-config --debug)
[ "$platform" = xcb ] && weston_args+=(--xwayland)
weston "${weston_args[@]}" >"$workdir/compositor.log" 2>&1 &
compositor_pid=$!
for _ in $(seq 200); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && { [ "$platform" = wayland ] \
    || grep -q 'xserver listening on display' "$workdir/compositor.log"; } && break
  kill -0 "$compositor_pid" 2>/dev/null || break
  sleep 0.05
done
if ! [ -S "$XDG_RUNTIME_DIR/$socket" ]; then
  cat "$workdir/compositor.log" >&2
  echo "weston did not start" >&2
  exit 1
fi
export WAYLAND_DISPLAY="$socket" SPORENI_SCREEN=weston
# The headless backend has no seat, and Qt's Wayland text input then fails
# on the first key the test sends; no user meets a compositor without one.
export QT_IM_MODULE=none
if [ "$platform" = xcb ]; then
  # weston starts its Xwayland when the first X client connects.
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$workdir/compositor.log" | head -n 1)
  [ -n "$DISPLAY" ] || { cat "$workdir/compositor.log" >&2; echo "weston's Xwayland is not listening" >&2; exit 1; }
  export DISPLAY
  # weston's X11 window manager puts each X11 window, dialogs too, where it
  # likes and never tells the program where that is.
  export SPORENI_DIALOGS_PLACED_ANYWHERE=1
else
  unset DISPLAY
fi
timeout -k 5 "$budget" "$@"
