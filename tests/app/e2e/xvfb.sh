# Sourced by the end-to-end scripts: an X server of their own and the game's window on it.
# Each caller defines fail(); both functions set globals, named below.

# start_xvfb WORK_DIR SCREEN: starts Xvfb, which picks a free display number and writes it to
# descriptor 3; sets xvfb (its pid) and exports DISPLAY.
start_xvfb() {
  rm -f "$1/display"
  Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 250); do [[ -s $1/display ]] && break; sleep 0.02; done
  [[ -s $1/display ]] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$1/display")"
}

# find_window PID STDERR: waits for the game's window; sets window. Fails if the game ends
# first (saying what it wrote on STDERR) or no window comes within ten seconds.
find_window() {
  window=
  for _ in $(seq 250); do
    window=$(timeout 10 xdotool search --onlyvisible --name '^Zorvane Vovodid$' 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && return 0
    kill -0 "$1" 2>/dev/null || fail "the game ended at start: $(cat "$2")"
    sleep 0.04
  done
  fail "no window titled \"Zorvane Vovodid\""
}
