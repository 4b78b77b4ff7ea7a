#!/usr/bin/env bash
# Plays the real game on an X display: the window, a full board, moves (a group outlined, then
# removed, fallen and closed up) until a column closes, Ctrl+U, and the close box ending the
# program with status 0. On an X display of its own.
# Usage: play_e2e.sh GAME X11_CLOSE SCREEN_PROBE OUT_DIR   (OUT_DIR keeps the screenshots)
set -euo pipefail
game=$1 x11_close=$2 probe=$3 out=$4
source "$(dirname "$0")/../x_session.sh"
source "$(dirname "$0")/game_session.sh"

game_session_copy
# At the display's own scale, one window pixel to one screen pixel.
game_session_start 1280x1024x24 "602 x 327" -u GDK_SCALE -u ZORVANE_SCALE

# shows NAME PROBE_ARGS...: screenshots the window into NAME.png, and `screen_probe
# PROBE_ARGS...` accepts it. The word SHOT among the arguments stands for the new picture.
shows() {
  local name=$1; shift
  local shot="$out/$name.png" args=() arg
  for arg in "$@"; do
    if [[ $arg == SHOT ]]; then args+=("$shot"); else args+=("$arg"); fi
  done
  x_shot "$window" "$shot" && "$probe" "${args[@]}" >"$out/$name.txt" 2>"$out/$name.log"
}

# shoot NAME PROBE_ARGS...: waits until the window shows what the probe wants (the frame may
# still be on its way).
shoot() {
  x_until shows "$@" && return 0
  cat "$out/$1.log" >&2
  fail "$1.png is not what the game should show"
}

# press X Y BUTTON: a click at a point of the window's content.
press() { xdotool mousemove --window "$window" "$1" "$2" click "$3"; }

# key KEYS: keys typed into the window, such as ctrl+u.
key() { xdotool key --window "$window" "$1"; }

shoot 00-start full SHOT

# Moves until one closes a column (the probe picks moves that get there soon), each press
# checked on the next screenshot against the rules. Every move is one trace line for each
# press and the outline's lines for each repaint between them.
before="$out/00-start.png"
moves=() closed=0
for move in $(seq -w 1 60); do
  "$probe" pick "$before" >"$out/$move-pick.txt" 2>/dev/null || break
  read -r column row <"$out/$move-pick.txt"
  # The cell's centre; the board starts under the 20-pixel menu strip.
  x=$(( (column - 1) * 24 + 12 ))
  y=$(( 20 + (row - 1) * 24 + 12 ))
  press "$x" "$y" 1
  shoot "$move-selected" selected SHOT "$column" "$row"
  # Any button makes a move; the secondary one takes the groups away here.
  press "$x" "$y" 3
  shoot "$move-removed" removed "$before" SHOT "$column" "$row"
  moves+=("$move $column $row")
  last_before=$before
  before="$out/$move-removed.png"
  read -r _ moved _ closed <"$out/$move-removed.txt"
  echo "e2e: move $move at $column, $row: $moved pieces fell or slid, $closed columns closed"
  (( closed == 0 )) || break
done
(( ${#moves[@]} > 0 )) || fail "no move was made"
(( closed > 0 )) || echo "e2e: the game ended before a column closed" >&2

# Ctrl+U takes the last move back.
key ctrl+u
shoot 99-undone same SHOT "$last_before"

x_close "$x11_close" "$window" "$pid" || fail "the close box"

# Standard output, move by move: the first press's cell, the outline's lines once or more (one
# block per repaint while the group was shown), the second press's cell; and nothing else.
mapfile -t lines <"$out/stdout.txt"
at=0
for entry in "${moves[@]}"; do
  read -r move column row <<<"$entry"
  pressed="Mouse Point $column, $row"
  mapfile -t block <"$out/$move-selected.txt"
  [[ ${lines[at]-} == "$pressed" ]] || fail "move $move: line $((at + 1)) is not \"$pressed\""
  at=$((at + 1))
  repaints=0
  while [[ ${lines[at]-} == "${block[0]}" ]]; do
    for want in "${block[@]}"; do
      [[ ${lines[at]-} == "$want" ]] || fail "move $move: line $((at + 1)) is not \"$want\""
      at=$((at + 1))
    done
    repaints=$((repaints + 1))
  done
  (( repaints > 0 )) || fail "move $move: no outline trace after \"$pressed\""
  [[ ${lines[at]-} == "$pressed" ]] || fail "move $move: line $((at + 1)) is not \"$pressed\""
  at=$((at + 1))
done
(( at == ${#lines[@]} )) || fail "standard output has $(( ${#lines[@]} - at )) lines too many"
echo "e2e: ${#moves[@]} moves, exit status 0; screenshots in $out"
