#!/usr/bin/env bash
# The real game where the desktop asks for a scale of 2 (GDK_SCALE=2): the window is twice its
# size, every pixel of it a crisp 2 x 2 block, and presses at either edge of a cell reach that
# cell. Run under xvfb-run.
# Usage: e2e_hidpi.sh GAME X11_CLOSE SCREEN_PROBE OUT_DIR   (OUT_DIR keeps the screenshots)
set -euo pipefail
game=$1 x11_close=$2 probe=$3 out=$4

mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.txt "$out"/*.log
pid=
run_dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$run_dir"' EXIT
cp "$game" "$run_dir/zorvane"

fail() { echo "e2e_hidpi: $*" >&2; exit 1; }

env -u ZORVANE_SCALE GDK_SCALE=2 "$run_dir/zorvane" >"$out/stdout.txt" 2>"$out/stderr.txt" &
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
[[ "$width x $height" == "1204 x 654" ]] || fail "the window is $width x $height, not 1204 x 654"

# shoot NAME PROBE_ARGS...: screenshots the window until it is made of 2 x 2 blocks and, at
# one pixel a block, `screen_probe PROBE_ARGS...` accepts it; SHOT stands for that picture.
shoot() {
  local name=$1; shift
  local shot="$out/$name-x2.png" logical="$out/$name.png" args=() arg
  for arg in "$@"; do
    if [[ $arg == SHOT ]]; then args+=("$logical"); else args+=("$arg"); fi
  done
  for _ in $(seq 100); do
    import -window "$window" "$shot" 2>/dev/null || true
    if "$probe" unscale "$shot" 2 "$logical" 2>"$out/$name.log" &&
       "$probe" "${args[@]}" >"$out/$name.txt" 2>>"$out/$name.log"; then return 0; fi
    sleep 0.1
  done
  cat "$out/$name.log" >&2
  fail "$name: the window does not show what it should"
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

"$x11_close" "$window"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the game is still running after its window was closed"
status=0
wait "$pid" || status=$?
[[ $status -eq 0 ]] || fail "the game ended with status $status"

mapfile -t presses < <(grep '^Mouse Point' "$out/stdout.txt")
want="Mouse Point $column, $row"
[[ ${#presses[@]} -eq 2 && ${presses[0]} == "$want" && ${presses[1]} == "$want" ]] ||
  fail "presses traced as \"${presses[*]}\", not twice \"$want\""
echo "e2e_hidpi: 1204 x 654, crisp, both presses at cell $column, $row"
