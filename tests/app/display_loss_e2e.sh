#!/usr/bin/env bash
# The real game losing its X display: a server of its own for every run, ended (SIGTERM, as at
# a logout, or SIGKILL, as in a crash) while the game is idle or under a flood of clicks. Every
# run must be over within 3 s of the server's end, with status 1, one line on standard error,
# and standard output made of whole trace lines.
# Usage: display_loss_e2e.sh GAME OUT_DIR [RUNS]   (RUNS per kind of run: idle, flood; 20)
set -euo pipefail
game=$1 out=$2 runs=${3:-20}
limit_ms=3000

pid= flood=
stop() { [[ -n $1 ]] && kill -KILL "$1" 2>/dev/null || true; }
source "$(dirname "$0")/../x_session.sh"
x_workspace "$out" 'stop "$pid"; stop "$flood"'
cp "$game" "$work/zorvane"

# run NAME KIND SIGNAL
run() {
  local name=$1 kind=$2 signal=$3
  x_start 800x600x24 || fail "$name: Xvfb did not start"
  "$work/zorvane" >"$out/$name-stdout.txt" 2>"$out/$name-stderr.txt" &
  pid=$!
  window=$(x_window '^Zorvane Vovodid$' "$pid") ||
    fail "$name: no window titled \"Zorvane Vovodid\": $(cat "$out/$name-stderr.txt")"
  sleep 0.2
  if [[ $kind == flood ]]; then
    # Presses all over the board as fast as xdotool makes them, until the server goes.
    local clicks=() x y
    for y in 40 100 160 220 280; do
      for x in 30 150 270 390 510; do
        clicks+=(mousemove --window "$window" "$x" "$y" click --repeat 10 --delay 0 1)
      done
    done
    local flood_args=()
    for _ in $(seq 10); do flood_args+=("${clicks[@]}"); done
    xdotool "${flood_args[@]}" >/dev/null 2>&1 &
    flood=$!
    sleep 0.5
  fi

  local t0 t1 status=0
  t0=$(now_ms)
  kill "-$signal" "$x_server"
  # Polled rather than waited for, so that a game left behind is seen, timed and killed.
  for _ in $(seq 500); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  t1=$(now_ms)
  stop "$pid"
  wait "$pid" || status=$?
  pid=
  x_stop
  if [[ -n $flood ]]; then
    stop "$flood"
    wait "$flood" 2>/dev/null || true
    flood=
  fi
  local ms=$((t1 - t0))
  echo "$name: $ms ms" >>"$out/times.txt"
  ((ms <= limit_ms)) || fail "$name: still running $ms ms after the display's end (status $status)"
  [[ $status -eq 1 ]] || fail "$name: status $status, not 1; standard error: $(tail -n 5 "$out/$name-stderr.txt")"
  local lines
  lines=$(wc -l <"$out/$name-stderr.txt")
  [[ $lines -eq 1 ]] && grep -q '^zorvane: ' "$out/$name-stderr.txt" ||
    fail "$name: $lines lines on standard error, not one: $(head -n 5 "$out/$name-stderr.txt")"
  # The trace lines written before the end all made it out, none of them cut.
  [[ ! -s $out/$name-stdout.txt || $(tail -c 1 "$out/$name-stdout.txt" | od -An -c) == *'\n'* ]] ||
    fail "$name: standard output ends in a partial line"
}

for ((i = 1; i <= runs; i++)); do
  signal=TERM
  ((i % 2 == 0)) && signal=KILL
  run "idle-$i" idle "$signal"
  run "flood-$i" flood "$signal"
done
echo "display_loss_e2e: $((2 * runs)) runs, every one ended with status 1 within" \
  "$(awk '{print $2}' "$out/times.txt" | sort -n | sed -n '1p;$p' | paste -sd- -) ms of the display's end"
