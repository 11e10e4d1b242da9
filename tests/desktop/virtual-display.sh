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
  local size=$1 number= displayfd attempt
  for attempt in 1 2 3; do
    number=
    exec {displayfd}<> <(:)
    # -noreset: by default the server starts afresh whenever its last client
    # leaves, and refuses connections meanwhile. The check below leaves, and so
    # do short-lived clients such as the accessibility bus's launcher: a
    # program connecting just then was refused ("could not connect to display").
    Xvfb -displayfd "$displayfd" -noreset -screen 0 "${size}x24" -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
    server=$!
    read -r -t 30 number <&"$displayfd" || true
    exec {displayfd}>&-
    if [ -n "$number" ] && kill -0 "$server" 2>/dev/null && virtual_display_answers ":$number"; then
      export DISPLAY=":$number"
      return 0
    fi
    cat "$workdir/xvfb.log" >&2
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
  done
  echo "no virtual X display could be started" >&2
  return 1
}

# With servers starting and stopping side by side, a server has been seen to
# name its number and then refuse every client; a client getting in is the
# proof. Where no X client tool is installed, the number is taken on trust.
virtual_display_answers() {
  command -v xprop >/dev/null || return 0
  local _
  for _ in $(seq 100); do
    xprop -display "$1" -root _XKB_RULES_NAMES >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "the virtual display $1 took no client" >&2
  return 1
}
