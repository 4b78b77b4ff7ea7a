#!/usr/bin/env bash
# Plays the real game with keys alone, no pointer: a whole game by the board's cursor, the name
# entry (Return in the field saves nothing, Ctrl+S saves), Ok by Return, File > New through F10,
# and Ctrl+Q ending the program with status 0. On an X display of its own.
# Usage: keys_e2e.sh GAME SCREEN_PROBE SCORE_PROBE OUT_DIR   (OUT_DIR keeps the screenshots)
set -euo pipefail
game=$1 probe=$2 scores=$3 out=$4
name="Keys E2E"

source "$(dirname "$0")/../x_session.sh"

mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.txt "$out"/*.log
run_dir=$(mktemp -d)
x_at_exit 'rm -rf "$run_dir"'
cp "$game" "$run_dir/zorvane"
file="$run_dir/High Scores.ZVN"
# Rows of one point each, so that any finished game reaches the table.
timeout 10 "$scores" write "$file" Low 1

fail() { echo "e2e: $*" >&2; exit 1; }
step() { echo "$(date +%T.%N | cut -c1-12) $*" >>"$out/steps.txt"; }

x_start 1280x1024x24
"$run_dir/zorvane" >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
x_track "$pid"
window=$(x_window '^Zorvane Vovodid$' "$pid") || fail "no window titled \"Zorvane Vovodid\""
# The keyboard's focus, as a window manager would give it; the pointer stays where it is.
timeout 10 xdotool windowfocus --sync "$window"

snap() { x_shot "$window" "$1"; }
shows() { snap "$2" && [[ $(timeout 10 "$scores" view "$2" 2>/dev/null) == "$1" ]]; }
view_is() { x_until shows "$@" || fail "$(basename "$2") does not show the $1"; }
# key KEY...: keys for the window, one after another.
key() { timeout 20 xdotool key --window "$window" --delay 15 "$@"; }

shot="$out/board.png"
dealt() { snap "$shot" && timeout 10 "$probe" full "$shot" >/dev/null 2>&1; }
x_until dealt || fail "the first board is not dealt in full"
cp "$shot" "$out/0-start.png"

# The first key shows the cursor on column 1, row 1, where it is.
key Right
column_at=1 row_at=1

# moved: the window shows the move: the board after it, or the entry ($state) once it ended.
moved() {
  snap "$shot" || return 1
  state=$(timeout 10 "$scores" view "$shot" 2>/dev/null || true)
  [[ $state == entry ]] ||
    timeout 10 "$probe" removed "$before" "$shot" "$column" "$row" >/dev/null 2>&1
}
moves=0
while :; do
  cell=$(timeout 10 "$probe" pick "$shot" 2>/dev/null) || fail "no group left, yet the game goes on"
  read -r column row <<<"$cell"
  step "move $((moves + 1)) at $column, $row"
  # Across by the arrows, down and up by j and k; then Space selects and Return removes.
  keys=()
  for ((c = column_at; c < column; c++)); do keys+=(Right); done
  for ((c = column_at; c > column; c--)); do keys+=(Left); done
  for ((r = row_at; r < row; r++)); do keys+=(j); done
  for ((r = row_at; r > row; r--)); do keys+=(k); done
  key "${keys[@]}" space Return
  column_at=$column row_at=$row
  moves=$((moves + 1))
  (( moves < 400 )) || fail "the game does not end"
  before="$out/before.png"
  mv "$shot" "$before"
  x_until moved || fail "move $moves at $column, $row did not show"
  [[ $state != entry ]] || break
done
cp "$before" "$out/1-last-board.png"
mv "$shot" "$out/2-entry.png"
rm -f "$before"
step "entry after $moves moves"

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
