#!/usr/bin/env bash
# Plays the real game to its end on an X display, saves a name in the high-score table, then
# starts the game again and shows the table from "High Scores". On an X display of its own,
# with a German keyboard: the name is typed with AltGr, and with a letter and its combining
# mark that the input method commits as one text, once where it fits and once where it does
# not.
# Usage: scores_e2e.sh GAME X11_CLOSE SCREEN_PROBE SCORE_PROBE OUT_DIR   (OUT_DIR keeps the shots)
set -euo pipefail
game=$1 x11_close=$2 probe=$3 scores=$4 out=$5
# "Zed E2E", "@" by AltGr+Q, e with a combining acute, "ab", and the same e again, which would
# take the name past the 14 bytes the table keeps: refused whole, mark and letter.
acute=$'e\xCC\x81'
name="Zed E2E@${acute}ab"

source "$(dirname "$0")/../x_session.sh"
source "$(dirname "$0")/game_session.sh"
game_session_prepare

x_start 1280x1024x24
# A keymap with a third level: AltGr (ISO_Level3_Shift on the right Alt key) and dead keys.
setxkbmap -layout de || fail "setxkbmap cannot load the German keymap"
# The input method's compose table: a dead acute and e commit e and a combining acute at once.
printf '<dead_acute> <e> : "%s"\n' "$acute" >"$run_dir/Compose"
export XCOMPOSEFILE="$run_dir/Compose"
window= pid=
# start RUN: starts the game, its output in RUN-stdout.txt and RUN-stderr.txt, and finds its window.
start() {
  step "start $1"
  "$run_dir/zorvane" >"$out/$1-stdout.txt" 2>"$out/$1-stderr.txt" &
  pid=$!
  x_track "$pid"
  window=$(x_window '^Zorvane Vovodid$' "$pid") || fail "no window titled \"Zorvane Vovodid\""
}

# close: the close box, and the game ends with status 0.
close() {
  step close
  x_close "$x11_close" "$window" "$pid" || fail "the close box"
}

press() { timeout 10 xdotool mousemove --window "$window" "$1" "$2" click 1; }

# First run: play until the board view gives way to the high-score view.
start first
shot="$out/board.png"
x_until dealt || fail "the first board is not dealt in full"
cp "$shot" "$out/0-start.png"

# click_move COLUMN ROW: the group selected and removed by two clicks.
click_move() {
  local x=$(( ($1 - 1) * 24 + 12 )) y=$(( 20 + ($2 - 1) * 24 + 12 ))
  press "$x" "$y"
  press "$x" "$y"
}
play_to_entry click_move

# The name field has the focus, with "Anonymous" in it and the caret at its end.
timeout 10 xdotool key --window "$window" --repeat 9 --delay 20 BackSpace
timeout 10 xdotool type --window "$window" --delay 20 "Zed E2E"
timeout 10 xdotool key --window "$window" --delay 20 ISO_Level3_Shift+q dead_acute e
timeout 10 xdotool type --window "$window" --delay 20 "ab"
timeout 10 xdotool key --window "$window" --delay 20 dead_acute e
x_wait_change "$window" "$out/2-entry.png" "$out/3-typed.png" || fail "the name field does not change"
press 235 295  # "Save"
view_is table "$out/4-saved.png"
close

# Standard output ends with the ranking's trace: the new best tried every row.
[[ $(tail -c 10 "$out/first-stdout.txt") == 9876543210 ]] ||
  fail "standard output does not end with the trace 9876543210"
[[ ! -s "$out/first-stderr.txt" ]] || fail "standard error: $(cat "$out/first-stderr.txt")"

timeout 10 "$scores" read "$file" >"$out/table.txt"
mapfile -t rows <"$out/table.txt"
[[ ${rows[0]%%$'\t'*} == "$name" ]] || fail "the best row is \"${rows[0]}\", not \"$name\""
score=${rows[0]##*$'\t'}
(( score > 1 )) || fail "the saved score is $score"
for i in $(seq 1 9); do
  [[ ${rows[i]} == $'Low\t1' ]] || fail "row $i is \"${rows[i]}\""
done
saved=$(md5sum <"$file")

# Second run: the table comes from the file, shown by File > High Scores.
start second
view_is board "$out/5-second-start.png"
read -r fx fy hx hy < <(timeout 20 "$scores" menu)
step "menu at $fx, $fy; item at $hx, $hy"
press "$fx" "$fy"
x_wait_change "$window" "$out/5-second-start.png" "$out/6-menu.png" || fail "the File menu does not open"
press "$hx" "$hy"
view_is table "$out/7-table.png"
timeout 20 "$scores" table "$out/7-table.png" "$run_dir" 2>"$out/7-table.log" ||
  fail "the table shown is not the one in the file: $(cat "$out/7-table.log")"
close
[[ $(md5sum <"$file") == "$saved" ]] || fail "the second run changed the score file"

echo "e2e: $moves moves, $name saved with $score points and shown again; screenshots in $out"
