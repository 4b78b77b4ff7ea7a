#!/usr/bin/env bash
# The real game where the desktop asks for a scale of 2 (GDK_SCALE=2): the window is twice its
# size, every pixel of it a crisp 2 x 2 block, and presses at either edge of a cell reach that
# cell. On an X display of its own.
# Usage: hidpi_e2e.sh GAME X11_CLOSE SCREEN_PROBE OUT_DIR   (OUT_DIR keeps the screenshots)
set -euo pipefail
game=$1 x11_close=$2 probe=$3 out=$4
source "$(dirname "$0")/../x_session.sh"
source "$(dirname "$0")/game_session.sh"
fail() { echo "e2e_hidpi: $*" >&2; exit 1; }

game_session_copy
game_session_start 1600x1200x24 "1204 x 654" -u ZORVANE_SCALE GDK_SCALE=2

# shows NAME PROBE_ARGS...: the window is made of 2 x 2 blocks and, at one pixel a block,
# `screen_probe PROBE_ARGS...` accepts it; SHOT stands for that picture.
shows() {
  local name=$1; shift
  local shot="$out/$name-x2.png" logical="$out/$name.png" args=() arg
  for arg in "$@"; do
    if [[ $arg == SHOT ]]; then args+=("$logical"); else args+=("$arg"); fi
  done
  x_shot "$window" "$shot" &&
    "$probe" unscale "$shot" 2 "$logical" 2>"$out/$name.log" &&
    "$probe" "${args[@]}" >"$out/$name.txt" 2>>"$out/$name.log"
}

# shoot NAME PROBE_ARGS...: waits until the window shows that.
shoot() {
  x_until shows "$@" && return 0
  cat "$out/$1.log" >&2
  fail "$1: the window does not show what it should"
}

shoot start full SHOT
"$probe" pick "$out/start.png" >"$out/pick.txt"
read -r column row <"$out/pick.txt"

# The cell's last pixel on the screen, then its first: one cell, seen from both edges. The
# board starts under the 20-pixel menu strip.
left=$(( 2 * ((column - 1) * 24) ))
top=$(( 2 * (20 + (row - 1) * 24) ))
xdotool mousemove --window "$window" $(( left + 47 )) $(( top + 47 )) click 1
shoot selected selected SHOT "$column" "$row"
xdotool mousemove --window "$window" "$left" "$top" click 1
shoot removed removed "$out/start.png" SHOT "$column" "$row"

x_close "$x11_close" "$window" "$pid" || fail "the close box"

mapfile -t presses < <(grep '^Mouse Point' "$out/stdout.txt")
want="Mouse Point $column, $row"
[[ ${#presses[@]} -eq 2 && ${presses[0]} == "$want" && ${presses[1]} == "$want" ]] ||
  fail "presses traced as \"${presses[*]}\", not twice \"$want\""
echo "e2e_hidpi: 1204 x 654, crisp, both presses at cell $column, $row"
