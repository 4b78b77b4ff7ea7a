#!/usr/bin/env bash
# What the end-to-end runs of the real window share: a copy of the game of its own, started on
# an X display of the run's own, with a score file whose rows any finished game beats, and the
# waits on what the window shows, read back from screenshots by the probes. Sourced after
# x_session.sh, with $game, $probe (screen_probe), $scores (score_probe) and $out (the
# screenshots' folder) set; a run may define its own fail() after it:
#
#   game_session_copy            $run_dir/zorvane, and a fresh $out
#   game_session_prepare         that, and $file, the score file
#   game_session_start SCREEN SIZE [ENV...]
#                                an X display of SCREEN (x_start), the copy started there under
#                                `env ENV...`, its $pid and its $window, which must be SIZE
#                                ("602 x 327")
#   view_is STATE SHOT           waits for the window ($window) to show STATE: board, entry, table
#   x_until dealt                waits for a full board in $shot
#   play_to_entry PRESS          plays the board in $shot to its end, each move the probe's
#                                pick made by `PRESS COLUMN ROW`; leaves $moves, and the last
#                                board and the entry in $out/1-last-board.png and 2-entry.png

fail() { echo "e2e: $*" >&2; exit 1; }
# What the run is doing, for a run that stops halfway.
step() { echo "$(date +%T.%N | cut -c1-12) $*" >>"$out/steps.txt"; }

game_session_copy() {
  mkdir -p "$out"
  rm -f "$out"/*.png "$out"/*.txt "$out"/*.log
  run_dir=$(mktemp -d)
  x_at_exit 'rm -rf "$run_dir"'
  # A copy of its own, so that the score file, and whatever else the game keeps beside itself,
  # is written there and stays out of the build.
  cp "$game" "$run_dir/zorvane"
}

game_session_prepare() {
  game_session_copy
  file="$run_dir/High Scores.ZVN"
  # Rows of one point each, so that any finished game reaches the table.
  timeout 10 "$scores" write "$file" Low 1
}

game_session_start() {
  local screen=$1 size=$2 info width height
  shift 2
  x_start "$screen"
  env "$@" "$run_dir/zorvane" >"$out/stdout.txt" 2>"$out/stderr.txt" &
  pid=$!
  x_track "$pid"
  window=$(x_window '^Zorvane Vovodid$' "$pid") || fail "no window titled \"Zorvane Vovodid\""
  info=$(xwininfo -id "$window")
  width=$(awk '/Width:/ {print $2}' <<<"$info")
  height=$(awk '/Height:/ {print $2}' <<<"$info")
  [[ "$width x $height" == "$size" ]] || fail "the window is $width x $height, not $size"
}

# No X client here may hang the run: each gets ten seconds.
snap() { x_shot "$window" "$1"; }
shows() { snap "$2" && [[ $(timeout 10 "$scores" view "$2" 2>/dev/null) == "$1" ]]; }
view_is() { x_until shows "$@" || fail "$(basename "$2") does not show the $1"; }

dealt() { snap "$shot" && timeout 10 "$probe" full "$shot" >/dev/null 2>&1; }
# moved: $shot shows the move at $column, $row made on $before, or the entry ($state) once the
# game has ended.
moved() {
  snap "$shot" || return 1
  state=$(timeout 10 "$scores" view "$shot" 2>/dev/null || true)
  [[ $state == entry ]] ||
    timeout 10 "$probe" removed "$before" "$shot" "$column" "$row" >/dev/null 2>&1
}

play_to_entry() {
  moves=0
  while :; do
    cell=$(timeout 10 "$probe" pick "$shot" 2>/dev/null) || fail "no group left, yet the game goes on"
    read -r column row <<<"$cell"
    step "move $((moves + 1)) at $column, $row"
    "$1" "$column" "$row"
    moves=$((moves + 1))
    (( moves < 400 )) || fail "the game does not end"
    # The move's picture: the rules' board after it, or the high-score view once it has ended.
    before="$out/before.png"
    mv "$shot" "$before"
    x_until moved || fail "move $moves at $column, $row did not show"
    [[ $state != entry ]] || break
  done
  cp "$before" "$out/1-last-board.png"
  mv "$shot" "$out/2-entry.png"
  rm -f "$before"
  step "entry after $moves moves"
}
