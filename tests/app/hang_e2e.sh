#!/usr/bin/env bash
# The real game on an X display of its own wherever something else holds what it needs: the
# score file locked for good by another program, FIFOs in its cache, the player's catalog a
# FIFO or a file whose tables point past its end, the X server stopped (SIGSTOP) before its
# window or after, a data folder's path too long to use; and ended by
# SIGTERM or SIGINT after some presses, RUNS times. Each signal must end it within a second
# with status 0 and nothing from Xlib on standard error; each start must show the window.
# Usage: hang_e2e.sh GAME X11_CLOSE OUT_DIR [RUNS]   (RUNS: 20)
set -euo pipefail
game=$1 x11_close=$2 out=$3 runs=${4:-20}
title='^Zorvane Vovodid$'
limit_ms=1000

source "$(dirname "$0")/../x_session.sh"
x_workspace "$out" 'kill -CONT "$x_server" 2>/dev/null; chmod -R u+rwx "$work" 2>/dev/null'

x_start 1280x1024x24

# fresh: a folder of its own with a copy of the game, and a home and cache of its own.
fresh() {
  dir=$(mktemp -d "$work/run-XXXXXX")
  cp "$game" "$dir/zorvane"
  file="$dir/High Scores.ZVN"
  mkdir -p "$dir/home" "$dir/cache"
}
# launch NAME [COMMAND...]: starts the game (through COMMAND) without waiting for its window.
launch() {
  local name=$1
  shift
  HOME="$dir/home" XDG_CACHE_HOME="$dir/cache" "$@" "$dir/zorvane" \
    >"$out/$name-stdout.txt" 2>"$out/$name-stderr.txt" &
  pid=$!
  x_track "$pid"
}
start() {
  launch "$@"
  window=$(x_window "$title" "$pid") || fail "$1: no window: $(cat "$out/$1-stderr.txt")"
}
# ends_by NAME SIGNAL: sends SIGNAL and wants status 0 within the limit, and no X error.
ends_by() {
  local name=$1 t0 t1 status=0
  t0=$(now_ms)
  kill "-$2" "$pid"
  x_wait_exit "$pid" 10 || status=$?
  t1=$(now_ms)
  echo "$name: $((t1 - t0)) ms" >>"$out/times.txt"
  ((status == 0)) || fail "$name: status $status after SIG$2: $(tail -n 5 "$out/$name-stderr.txt")"
  ((t1 - t0 <= limit_ms)) || fail "$name: $((t1 - t0)) ms from SIG$2 to the end"
  ! grep -q 'X_\|X error\|BadWindow' "$out/$name-stderr.txt" ||
    fail "$name: $(cat "$out/$name-stderr.txt")"
}
one_line_saying() {
  local lines
  lines=$(wc -l <"$out/$1-stderr.txt")
  ((lines == 1)) && grep -q "^zorvane: .*$2" "$out/$1-stderr.txt" ||
    fail "$1: standard error is not one line saying \"$2\": $(cat "$out/$1-stderr.txt")"
}

# An empty score file that another program keeps locked: the window comes all the same, with
# the fresh table shown and one line, and SIGTERM ends it.
# The lock is this script's own, on a descriptor the game does not inherit.
fresh
: >"$file"
exec {lock}<"$file"
flock -x "$lock"
start locked_start env "--" sh -c 'exec "$@" '"$lock"'<&-' sh
ends_by locked_start TERM
one_line_saying locked_start locked
exec {lock}<&-
[[ ! -s $file ]] || fail "locked_start: the locked file was written"

# The font path cache and an entry of the compose cache are FIFOs nobody writes.
fresh
mkdir -p "$dir/cache/zorvane/compose"
mkfifo "$dir/cache/zorvane/fonts" "$dir/cache/zorvane/compose/odd"
start fifo_cache
timeout 10 "$x11_close" "$window"
x_wait_exit "$pid" 10 || fail "fifo_cache: the close box did not end the game"

# The player's catalog a FIFO nobody writes, then a catalog whose tables point past its end:
# the window comes all the same, with one line each.
fresh
mkdir -p "$dir/locale/de/LC_MESSAGES"
mkfifo "$dir/locale/de/LC_MESSAGES/zorvane.mo"
start fifo_catalog env LANGUAGE=de
timeout 10 "$x11_close" "$window"
x_wait_exit "$pid" 10 || fail "fifo_catalog: the close box did not end the game"
one_line_saying fifo_catalog "not a plain file"
fresh
mkdir -p "$dir/locale/de/LC_MESSAGES"
# The game's own German catalog, its table of translations moved past its end.
cp "$(dirname "$game")/locale/de/LC_MESSAGES/zorvane.mo" "$dir/locale/de/LC_MESSAGES/"
printf '\xf0\xff\xff\xff' |
  dd of="$dir/locale/de/LC_MESSAGES/zorvane.mo" bs=1 seek=16 conv=notrunc status=none
start past_the_end env LANGUAGE=de
timeout 10 "$x11_close" "$window"
x_wait_exit "$pid" 10 || fail "past_the_end: the close box did not end the game"
one_line_saying past_the_end "past its end"

# The X server stopped under a running game, and before the game's window.
fresh
start x_stopped
kill -STOP "$x_server"
ends_by x_stopped TERM
kill -CONT "$x_server"
fresh
kill -STOP "$x_server"
launch before_window
sleep 0.5
ends_by before_window INT
kill -CONT "$x_server"

# A data folder's path of 5 KB, the game's own folder read-only: the default data folder under
# HOME takes the table, and one line says why.
fresh
chmod 555 "$dir"
as_user=()
if [[ $(id -u) -eq 0 ]]; then as_user=(setpriv --bounding-set=-dac_override,-dac_read_search --); fi
start long_data_home env XDG_DATA_HOME="/$(printf 'd%.0s' $(seq 5000))" "${as_user[@]}"
timeout 10 "$x11_close" "$window"
x_wait_exit "$pid" 10 || fail "long_data_home: the close box did not end the game"
one_line_saying long_data_home "too long"
[[ -s "$dir/home/.local/share/zorvane/High Scores.ZVN" ]] ||
  fail "long_data_home: no table in the default data folder"
chmod 755 "$dir"

# Signals after some presses: the one X error that a late wake-up may cause is let go during
# the teardown too.
for ((i = 1; i <= runs; i++)); do
  fresh
  start "presses-$i"
  timeout 10 xdotool mousemove --window "$window" 100 100 click --repeat 3 --delay 20 1 \
    mousemove --window "$window" 300 200 click --repeat 3 --delay 20 1 2>/dev/null || true
  signal=TERM
  ((i % 2 == 0)) && signal=INT
  ends_by "presses-$i" "$signal"
done
echo "hang_e2e: every run ended with status 0; times in ms:"
cat "$out/times.txt"
