#!/usr/bin/env bash
# Plays the real game on an X display: the window, a full board, a group outlined and removed,
# and the close box ending the program with status 0. Run under xvfb-run.
# Usage: e2e_play.sh GAME X11_CLOSE SCREEN_PROBE OUT_DIR   (OUT_DIR keeps the screenshots)
set -euo pipefail
game=$1 x11_close=$2 probe=$3 out=$4

mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.txt
# A copy of its own, so that whatever the game keeps beside itself stays out of the build.
pid=
run_dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$run_dir"' EXIT
cp "$game" "$run_dir/zorvane"

fail() { echo "e2e: $*" >&2; exit 1; }

"$run_dir/zorvane" >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Zorvane Vovodid$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "no window titled \"Zorvane Vovodid\""

info=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
[[ "$width x $height" == "602 x 327" ]] || fail "the window is $width x $height, not 602 x 327"

# shoot NAME PROBE_ARGS...: screenshots the window into NAME.png until `screen_probe
# PROBE_ARGS...` accepts it (the frame may still be on its way), for at most five seconds. The
# word SHOT among the arguments stands for the new picture.
shoot() {
  local name=$1; shift
  local shot="$out/$name.png" args=() arg
  for arg in "$@"; do
    if [[ $arg == SHOT ]]; then args+=("$shot"); else args+=("$arg"); fi
  done
  for _ in $(seq 50); do
    import -window "$window" "$shot" 2>/dev/null || true
    if "$probe" "${args[@]}" >"$out/$name.txt" 2>"$out/$name.log"; then return 0; fi
    sleep 0.1
  done
  cat "$out/$name.log" >&2
  fail "$name.png is not what the game should show"
}

# press X Y BUTTON: a click at a point of the window's content.
press() { xdotool mousemove --window "$window" "$1" "$2" click "$3"; }

shoot 1-start full SHOT
read -r column row < <("$probe" pick "$out/1-start.png")
# The cell's centre; the board starts under the 20-pixel menu strip.
x=$(( (column - 1) * 24 + 12 ))
y=$(( 20 + (row - 1) * 24 + 12 ))

press "$x" "$y" 1
shoot 2-selected selected SHOT "$column" "$row"
# Any button makes a move; the secondary one takes the group away here.
press "$x" "$y" 3
shoot 3-removed removed "$out/1-start.png" SHOT "$column" "$row"

"$x11_close" "$window"
status=0
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the game is still running after its window was closed"
wait "$pid" || status=$?
[[ $status -eq 0 ]] || fail "the game ended with status $status"

# Standard output: the first press's cell, the outline's lines for each repaint while the
# group was shown, the second press's cell, and nothing else.
pressed="Mouse Point $column, $row"
mapfile -t lines <"$out/stdout.txt"
mapfile -t block <"$out/2-selected.txt"
n=${#lines[@]}
(( n >= 2 + ${#block[@]} )) || fail "standard output is too short"
[[ ${lines[0]} == "$pressed" && ${lines[n-1]} == "$pressed" ]] ||
  fail "standard output does not begin and end with \"$pressed\""
middle=("${lines[@]:1:n-2}")
(( ${#middle[@]} % ${#block[@]} == 0 )) || fail "standard output holds a broken outline trace"
for i in "${!middle[@]}"; do
  [[ ${middle[i]} == "${block[i % ${#block[@]}]}" ]] ||
    fail "standard output line $((i + 2)) is \"${middle[i]}\", not \"${block[i % ${#block[@]}]}\""
done
echo "e2e: cell $column, $row; ${#block[@]} pieces outlined and removed; screenshots in $out"
