#!/usr/bin/env bash
# Plays the real game with keys alone, no pointer: a whole game by the board's cursor, the name
# entry (Return in the field saves nothing, Ctrl+S saves), Ok by Return, File > New through F10,
# and Ctrl+Q ending the program with status 0. On an X display of its own.
# Usage: keys_e2e.sh GAME SCREEN_PROBE SCORE_PROBE OUT_DIR   (OUT_DIR keeps the screenshots)
set -euo pipefail
game=$1 probe=$2 scores=$3 out=$4
name="Keys E2E"

source "$(dirname "$0")/../x_session.sh"
source "$(dirname "$0")/game_session.sh"
game_session_prepare

x_start 1280x1024x24
"$run_dir/zorvane" >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
x_track "$pid"
window=$(x_window '^Zorvane Vovodid$' "$pid") || fail "no window titled \"Zorvane Vovodid\""
# The keyboard's focus, as a window manager would give it; the pointer stays where it is.
timeout 10 xdotool windowfocus --sync "$window"

# key KEY...: keys for the window, one after another.
key() { timeout 20 xdotool key --window "$window" --delay 15 "$@"; }

shot="$out/board.png"
x_until dealt || fail "the first board is not dealt in full"
cp "$shot" "$out/0-start.png"

# The first key shows the cursor on column 1, row 1, where it is.
key Right
column_at=1 row_at=1

# key_move COLUMN ROW: the cursor taken there, across by the arrows and down and up by j and
# k; then Space selects and Return removes.
key_move() {
  local keys=() c r
  for ((c = column_at; c < $1; c++)); do keys+=(Right); done
  for ((c = column_at; c > $1; c--)); do keys+=(Left); done
  for ((r = row_at; r < $2; r++)); do keys+=(j); done
  for ((r = row_at; r > $2; r--)); do keys+=(k); done
  key "${keys[@]}" space Return
  column_at=$1 row_at=$2
}
play_to_entry key_move

# Return in the name field commits its text and saves nothing.
saved=$(md5sum <"$file")
key Return
# "Anonymous" is still selected whole: the name typed takes its place, and once it shows, the
# Return before it has been handled.
timeout 10 xdotool type --window "$window" --delay 20 "$name"
x_wait_change "$window" "$out/2-entry.png" "$out/3-typed.png" || fail "the name field does not change"
[[ $(timeout 10 "$scores" view "$out/3-typed.png") == entry ]] || fail "Return in the name field left the entry"
[[ $(md5sum <"$file") == "$saved" ]] || fail "Return in the name field changed the score file"
key ctrl+s
view_is table "$out/4-saved.png"
timeout 10 "$scores" read "$file" >"$out/table.txt"
mapfile -t rows <"$out/table.txt"
[[ ${rows[0]%%$'\t'*} == "$name" ]] || fail "the best row is \"${rows[0]}\", not \"$name\""

# Ok by Return, then File > New through F10: its first item is under the keyboard.
key Return
view_is board "$out/5-ok.png"
key F10
x_wait_change "$window" "$out/5-ok.png" "$out/6-menu.png" || fail "F10 opens no menu"
key Return
x_until dealt || fail "File > New by F10 and Return dealt no full board"
cp "$shot" "$out/7-new.png"

step "ctrl+q"
x_key_closing "$window" ctrl+q
status=0
x_wait_exit "$pid" || status=$?
(( status == 0 )) || fail "Ctrl+Q: the program ended with status $status"

# Keys print no press lines: standard output holds the outline's lines and the ranking's
# trace, which ends it here.
! grep -q '^Mouse Point' "$out/stdout.txt" || fail "a keyed press printed a \"Mouse Point\" line"
grep -q '^[0-9]*,  [0-9]*,  [0-9]*$' "$out/stdout.txt" || fail "no outline line on standard output"
[[ $(tail -c 10 "$out/stdout.txt") == 9876543210 ]] ||
  fail "standard output does not end with the trace 9876543210"
[[ ! -s "$out/stderr.txt" ]] || fail "standard error: $(cat "$out/stderr.txt")"
echo "e2e: $moves moves by keys, \"$name\" saved with ${rows[0]##*$'\t'} points, a new deal, Ctrl+Q; screenshots in $out"
