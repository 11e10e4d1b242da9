# Sourced wherever a private X server is wanted (tests, benchmarks, scripts):
# starts Xvfb on a display number of its own and exports DISPLAY. Sets
# `server` to the server's process id, which the caller stops; uses
# "$workdir" for the server's log.
#   start_virtual_display WIDTHxHEIGHT
#
# The server picks the first free display number itself and writes it on a
# pipe once it listens (-displayfd): no number is guessed, so servers started
# at the same time, by this project or anyone else, never race for one.

start_virtual_display() {
  local size=$1 number= displayfd
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 "${size}x24" -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
  server=$!
  read -r -t 30 number <&"$displayfd" || true
  exec {displayfd}>&-
  if [ -z "$number" ] || ! kill -0 "$server" 2>/dev/null; then
    cat "$workdir/xvfb.log" >&2
    echo "no virtual X display could be started" >&2
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
    return 1
  fi
  export DISPLAY=":$number"
}
