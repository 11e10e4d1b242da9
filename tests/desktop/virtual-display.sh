# Sourced by the desktop test wrappers: starts a virtual X display of the
# given size on a number of its own and exports DISPLAY. Sets `server` to
# the server's process id, which the caller stops; uses "$workdir" for logs.
#   start_virtual_display WIDTHxHEIGHT

start_virtual_display() {
  local size=$1 candidate
  # A display number of our own: Xvfb's own choice of the first free one races
  # when two of these start at once, and a server left over from an earlier run
  # may still hold a number whose lock file is gone. The server is ours once its
  # lock file names it.
  server=
  for _ in $(seq 50); do
    candidate=$((200 + RANDOM % 600))
    [ -e "/tmp/.X$candidate-lock" ] || [ -e "/tmp/.X11-unix/X$candidate" ] && continue
    Xvfb ":$candidate" -screen 0 "${size}x24" -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
    server=$!
    for _ in $(seq 200); do
      kill -0 "$server" 2>/dev/null || break
      xdpyinfo -display ":$candidate" >/dev/null 2>&1 && break
      sleep 0.05
    done
    if kill -0 "$server" 2>/dev/null && [ "$(tr -d ' \n' <"/tmp/.X$candidate-lock" 2>/dev/null)" = "$server" ] \
       && xdpyinfo -display ":$candidate" >/dev/null 2>&1; then
      export DISPLAY=":$candidate"
      return 0
    fi
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
  done
  cat "$workdir/xvfb.log" >&2
  echo "no virtual X display could be started" >&2
  return 1
}
