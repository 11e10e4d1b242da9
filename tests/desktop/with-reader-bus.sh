#!/usr/bin/env bash
# Runs a command on a session bus of its own whose accessibility bus reports a
# screen reader, so that Qt's bridge to it comes up as it does for a blind
# user; run on an X display (with-xvfb.sh):
#   with-reader-bus.sh COMMAND [ARGS...]
set -euo pipefail
if [ -z "${SPORENI_READER_BUS:-}" ]; then
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  status=0
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home SPORENI_READER_BUS=1 \
    timeout 240 dbus-run-session -- "$0" "$@" || status=$?
  exit "$status"
fi
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled "<true>" >/dev/null
"$@"
