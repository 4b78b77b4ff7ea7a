#!/usr/bin/env bash
# The README's install lines as a new player runs them: on a copy of the source, with a home
# of its own (a space in its path) whose ~/.local already holds a folder and a file of the
# player's. The game builds alone in its own folder and installs stripped; it is installed a
# second time, as an update would be, played once on an X display of its own so that it writes
# its score file, and removed by the README's line: what is left is exactly what was there
# before, and the score file with its folder. The tests' and benchmarks' default is checked too:
# without their libraries the build leaves them out instead of failing.
# Usage: readme_install_e2e.sh SOURCE_DIR X11_CLOSE
set -euo pipefail
src=$1 x11_close=$2

source "$(dirname "$0")/../x_session.sh"
source "$(dirname "$0")/copy_source.sh"
work=$(mktemp -d)
x_at_exit 'rm -rf "$work"'

# The section's lines that run cmake, in order: the install lines, then the removal line.
mapfile -t lines < <(sed -n '/^## Installing$/,/^#/{/^    cmake /s/^    //p}' "$src/README.md")
install_lines=() removal=
for line in "${lines[@]}"; do
  if [[ $line == *"--target uninstall"* ]]; then removal=$line; else install_lines+=("$line"); fi
done
(( ${#install_lines[@]} >= 3 )) || fail "the README's install lines are not there: ${lines[*]}"
[[ -n $removal ]] || fail "the README has no removal line"
for line in "${lines[@]}"; do
  [[ ! $line =~ (-j|--parallel)\ *[0-9] ]] || fail "a fixed job count: $line"
  # One folder for them all, shared with neither scripts/test nor scripts/play.
  for word in $line; do
    [[ $word != build && $word != build/ && $word != build-play ]] ||
      fail "the line builds in $word, which a script builds in: $line"
  done
done
folder=$(grep -oE -- '-B +[^ ]+' <<<"${install_lines[0]}" | awk '{print $2}')
[[ -n $folder ]] || fail "the first install line names no build folder: ${install_lines[0]}"
for line in "${install_lines[@]:1}" "$removal"; do
  [[ $line == *" $folder"* ]] || fail "not in $folder: $line"
done

tree="$work/zorvane"
copy_source "$src" "$tree"
home="$work/home of a player"
mkdir -p "$home/.local/bin" "$home/.local/share/applications"
echo "[Desktop Entry]" >"$home/.local/share/applications/another.desktop"
before=$(cd "$home" && find . | sort)

jobs=$(nproc)
(( jobs > 8 )) && jobs=8
# run LINE: a line as the player types it, in the copy, with the home above; nproc answers
# the suite's share of the machine.
run() {
  (cd "$tree" && env HOME="$home" OMP_NUM_THREADS="$jobs" XDG_CACHE_HOME="$work/cache" \
     bash -euo pipefail -c "$1") >>"$work/lines.log" 2>&1 ||
    { tail -n 30 "$work/lines.log" >&2; fail "the line failed: $1"; }
}
for line in "${install_lines[@]}"; do run "$line"; done
run "${install_lines[-1]}"

game_dir="$home/.local/lib/zorvane"
for program in "$game_dir/zorvane" "$home/.local/bin/zorvane-solve"; do
  [[ -x $program ]] || fail "no $program"
  sections=$(readelf -S -W "$program")
  ! grep -qE '\.symtab|\.debug_' <<<"$sections" || fail "$program is not stripped"
done
echo "readme_install: the game is $(stat -c %s "$game_dir/zorvane") bytes, stripped"
# The game alone: no tests, no benchmarks, no screenshot maker.
for built in tests bench app/tools/make_screenshots; do
  [[ ! -e $tree/$folder/$built ]] || fail "the install lines built $built"
done

# A play, so that the game writes its score file into its folder.
x_start 1280x1024x24
env HOME="$home" XDG_CACHE_HOME="$work/cache" "$home/.local/bin/zorvane" \
  >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
x_track "$pid"
window=$(x_window '^Zorvane Vovodid$' "$pid") ||
  { cat "$work/stderr.txt" >&2; fail "no window titled \"Zorvane Vovodid\""; }
x_until test -s "$game_dir/High Scores.ZVN" || fail "no score file in the game folder"
x_close "$x11_close" "$window" "$pid" || fail "the close box"

run "$removal"
after=$(cd "$home" && find . | sort)
expected=$(printf '%s\n' "$before" ./.local/lib ./.local/lib/zorvane \
  "./.local/lib/zorvane/High Scores.ZVN" | sort)
if [[ $after != "$expected" ]]; then
  diff <(echo "$expected") <(echo "$after") >&2 || true
  fail "the removal left the home otherwise than it found it (< expected, > left)"
fi

# Without GoogleTest and Google Benchmark, the default leaves the tests and benchmarks out.
cmake -S "$tree" -B "$work/bare" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/bare.log" 2>&1 ||
  { tail -n 20 "$work/bare.log" >&2; fail "the build does not configure without GoogleTest"; }
[[ ! -e $work/bare/tests && ! -e $work/bare/bench ]] ||
  fail "tests or benchmarks configured without their libraries"
echo "readme_install: the README's lines build, install stripped, update and remove the game," \
     "leaving the player's files, folders and score file"
