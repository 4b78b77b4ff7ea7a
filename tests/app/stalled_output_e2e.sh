#!/usr/bin/env bash
# The real game on an X display of its own, its standard output a FIFO: CLICKS presses below
# the board (a "Mouse Point" line each, far more than a pipe holds) while nobody reads it, and
# then the end. The game must end at once all the same, by Ctrl+Q and by SIGTERM, with status
# 0 and one line on standard error counting the lines dropped; the lines it did write are whole
# and in order, and with the dropped ones make every press. A reader that starts late still
# gets every line.
# Usage: stalled_output_e2e.sh GAME X11_BURST OUT_DIR [CLICKS]   (CLICKS: 8000)
set -euo pipefail
game=$1 burst=$2 out=$3 clicks=${4:-8000}
end_limit_ms=1500
line='Mouse Point 13, 13'

source "$(dirname "$0")/../x_session.sh"
x_workspace "$out"
cp "$game" "$work/zorvane"
x_start 800x600x24

fifo=$work/trace.fifo
mkfifo "$fifo"
keep=
pid=
# start NAME: the game writing into the FIFO, which this shell holds open without reading.
start() {
  exec {keep}<>"$fifo"
  ZORVANE_SCALE=1 "$work/zorvane" >"$fifo" 2>"$out/$1-stderr.txt" &
  pid=$!
  x_track "$pid"
  window=$(x_window '^Zorvane Vovodid$' "$pid") || fail "$1: no window: $(cat "$out/$1-stderr.txt")"
  # A cell below the board: a press there changes nothing but the trace.
  timeout 120 "$burst" "$window" "$clicks" 1 300 318 || fail "$1: the presses could not be sent"
}
# read_fifo NAME: what the FIFO still holds, into NAME-stdout.txt, and the FIFO closed.
read_fifo() {
  timeout 2 cat <&"$keep" >"$out/$1-stdout.txt" || true
  exec {keep}<&-
}
# ends NAME: the game ends within the limit, with status 0; the time goes to times.txt.
ends() {
  local status=0 t1
  x_wait_exit "$pid" 10 || status=$?
  t1=$(now_ms)
  ((status == 0)) || fail "$1: status $status: $(tail -n 5 "$out/$1-stderr.txt")"
  echo "$1: $((t1 - t0)) ms" >>"$out/times.txt"
  ((t1 - t0 <= end_limit_ms)) || fail "$1: $((t1 - t0)) ms to the end"
}
# accounted NAME: every line read is the press's, whole, and with those standard error counts
# as dropped they make every press.
accounted() {
  local read dropped=0
  read=$(grep -cx "$line" "$out/$1-stdout.txt" || true)
  [[ $(grep -cvx "$line" "$out/$1-stdout.txt" || true) == 0 ]] ||
    fail "$1: a line read is not whole: $(grep -vx "$line" "$out/$1-stdout.txt" | head -n 3)"
  if [[ -s $out/$1-stderr.txt ]]; then
    [[ $(wc -l <"$out/$1-stderr.txt") == 1 ]] || fail "$1: standard error: $(cat "$out/$1-stderr.txt")"
    dropped=$(sed -n 's/^zorvane: \([0-9]*\) trace lines dropped: standard output was not read$/\1/p' \
      "$out/$1-stderr.txt")
    [[ -n $dropped ]] || fail "$1: standard error: $(cat "$out/$1-stderr.txt")"
  fi
  ((read + dropped == clicks)) || fail "$1: $read lines read and $dropped dropped, for $clicks presses"
  echo "$1: $read lines read, $dropped dropped" >>"$out/times.txt"
  echo "$dropped"
}
# settled: the presses are handled. Nothing shows it while the trace is not read, so this
# waits until the game has used no CPU for half a second.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
settled() {
  local before now deadline=$((SECONDS + x_patience))
  before=$(cpu_ticks)
  while :; do
    sleep 0.5
    now=$(cpu_ticks)
    ((now == before)) && return 0
    ((SECONDS < deadline)) || fail "the game is still busy after $x_patience s"
    before=$now
  done
}

# Ctrl+Q with nobody reading.
start key
settled
t0=$(now_ms)
x_key_closing "$window" ctrl+q
ends key
read_fifo key
(($(accounted key) > 0)) || fail "key: nothing was dropped: was the FIFO read?"

# SIGTERM with nobody reading.
start signal
settled
t0=$(now_ms)
kill -TERM "$pid"
ends signal
read_fifo signal
(($(accounted signal) > 0)) || fail "signal: nothing was dropped: was the FIFO read?"

# A reader that starts once the presses are in: it gets every line, and nothing is dropped.
start late
settled
timeout 20 cat <&"$keep" >"$out/late-stdout.txt" &
reader=$!
sleep 0.5
t0=$(now_ms)
x_key_closing "$window" ctrl+q
ends late
sleep 0.5
kill "$reader" 2>/dev/null || true
wait "$reader" 2>/dev/null || true
exec {keep}<&-
(($(accounted late) == 0)) || fail "late: lines were dropped: $(cat "$out/late-stderr.txt")"
cat "$out/times.txt"
