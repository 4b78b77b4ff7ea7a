#!/usr/bin/env bash
# The real game on an X display of its own, under bursts of input straight from the X server
# (through SDL, which the headless burst test cannot see): CLICKS presses below the board,
# four pointer moves before each, sent as fast as the connection takes them. Every press must
# be handled (a "Mouse Point" line each, nothing else changes), resident memory must be back
# within 5 MB of where it was once they are, and SIGTERM behind a flood of 3,000 clicks must
# end the game within a second, with status 0.
# The server's own pointer stays where it starts, at the screen's centre: inside the window on
# a small screen, outside it on a large one, where each press and release also moves the
# pointer out of and into the window as SDL grabs it and lets it go.
# Usage: burst_e2e.sh GAME X11_BURST OUT_DIR [SCREEN] [CLICKS]   (800x600x24, 20000)
set -euo pipefail
game=$1 burst=$2 out=$3 screen=${4:-800x600x24} clicks=${5:-20000}
growth_limit_kb=5120
quit_limit_ms=1000

source "$(dirname "$0")/../x_session.sh"
x_workspace "$out"
cp "$game" "$work/zorvane"

x_start "$screen"
pid=
# start NAME: the game, its trace written line by line so that it can be counted meanwhile.
start() {
  ZORVANE_SCALE=1 stdbuf -oL "$work/zorvane" >"$out/$1-stdout.txt" 2>"$out/$1-stderr.txt" &
  pid=$!
  x_track "$pid"
  window=$(x_window '^Zorvane Vovodid$' "$pid") || fail "$1: no window: $(cat "$out/$1-stderr.txt")"
}
# A press is traced in the cell of SDL's last pointer position. Where the pointer lies outside
# the window, the crossing that a grab brings puts that position at the window's edge (on the
# 13th row still) now and then, just before a press of the burst.
presses() { grep -cE '^Mouse Point [0-9]+, 13$' "$out/$1-stdout.txt" || true; }
resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
# handled NAME COUNT: waits until COUNT presses are traced; fails once the count has not grown
# for x_patience seconds (the first presses of a burst wait until SDL has read all of it).
handled() {
  local seen=-1 now since=$SECONDS
  while :; do
    now=$(presses "$1")
    ((now >= $2)) && return 0
    ((now == seen)) || since=$SECONDS
    ((SECONDS - since < x_patience)) || fail "$1: $now of $2 presses handled, and no more"
    seen=$now
    sleep 0.05
  done
}

# A cell below the board (column 13, the 13th row, under the pieces): a press there changes
# nothing, so every one of them is one trace line and the game never ends.
x=300 y=318

start burst
timeout 60 "$burst" "$window" 300 4 "$x" "$y" || fail "burst: the warm-up could not be sent"
handled burst 300
before=$(resident_kb)
timeout 120 "$burst" "$window" "$clicks" 4 "$x" "$y" || fail "burst: the burst could not be sent"
handled burst $((clicks + 300))
sleep 0.5
after=$(resident_kb)
kill -TERM "$pid"
status=0
x_wait_exit "$pid" 10 || status=$?
((status == 0)) || fail "burst: status $status: $(tail -n 5 "$out/burst-stderr.txt")"
got=$(presses burst)
((got == clicks + 300)) || fail "burst: $got presses traced, not $((clicks + 300))"
lines=$(wc -l <"$out/burst-stdout.txt")
((lines == got)) || fail "burst: $((lines - got)) lines beside the presses on standard output"
echo "burst on $screen: $clicks clicks, $((clicks * 4)) moves; resident $before kB before, $after kB after" |
  tee "$out/memory.txt"
((after - before <= growth_limit_kb)) ||
  fail "burst: resident memory grew by $((after - before)) kB and stayed"

# SIGTERM behind a flood: the quit goes before the input still waiting.
start flood
timeout 60 "$burst" "$window" 3000 4 "$x" "$y" || fail "flood: the flood could not be sent"
t0=$(now_ms)
kill -TERM "$pid"
status=0
x_wait_exit "$pid" 10 || status=$?
t1=$(now_ms)
((status == 0)) || fail "flood: status $status: $(tail -n 5 "$out/flood-stderr.txt")"
echo "flood: SIGTERM behind 3000 clicks ended the game in $((t1 - t0)) ms" | tee -a "$out/memory.txt"
((t1 - t0 <= quit_limit_ms)) || fail "flood: $((t1 - t0)) ms from SIGTERM to the end"
