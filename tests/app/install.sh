#!/usr/bin/env bash
# Installs the build into a fresh prefix, with a space in its path as a home folder may have,
# and checks the tree: the game folder, the launcher, the desktop entry and every icon. Then
# starts the game the way the desktop entry does, from elsewhere, and closes it. Run under
# xvfb-run.
# Usage: install.sh CMAKE BUILD_DIR X11_CLOSE ICON_PROBE [DESKTOP_FILE_VALIDATE]
set -euo pipefail
cmake=$1 build=$2 x11_close=$3 icon_probe=$4 validate=${5-}

pid=
root=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT
prefix="$root/home of a player/.local"
fail() { echo "install: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$root/install.log" ||
  { cat "$root/install.log" >&2; fail "cmake --install failed"; }

game_dir="$prefix/lib/zorvane"
launcher="$prefix/bin/zorvane"
[[ -x $game_dir/zorvane ]] || fail "no executable in the game folder"
[[ -f $game_dir/README.md ]] || fail "no README.md in the game folder"
[[ ! -e "$game_dir/High Scores.ZVN" ]] || fail "the install brings a high-score file of its own"
[[ -x $launcher ]] || fail "no launcher in bin"
[[ -x $prefix/bin/zorvane-solve ]] || fail "no solver in bin"

desktop="$prefix/share/applications/zorvane.desktop"
[[ -f $desktop ]] || fail "no desktop entry"
# has KEY VALUE: the entry's main group sets KEY to VALUE.
has() {
  local line
  line=$(sed -n '/^\[Desktop Entry\]$/,/^\[/p' "$desktop" | grep -m1 "^$1=" || true)
  [[ $line == "$1=$2" ]] || fail "the desktop entry has \"$line\", not \"$1=$2\""
}
has Type Application
has Name "Zorvane Vovodid"
# Quoted: the path has a space in it.
has Exec "\"$launcher\""
has Icon zorvane
has Terminal false
has Categories "Game;LogicGame;"
grep -q '^Comment=.' "$desktop" || fail "the desktop entry has no comment"
if [[ -n $validate ]]; then
  "$validate" "$desktop" || fail "desktop-file-validate rejects the entry"
else
  echo "install: desktop-file-validate not found, the entry is not validated" >&2
fi

for size in 16 24 32 48 64 128 256; do
  "$icon_probe" "$prefix/share/icons/hicolor/${size}x${size}/apps/zorvane.png" "$size" ||
    fail "the ${size}x${size} icon"
done
"$icon_probe" "$game_dir/zorvane.png" 64 || fail "the window's icon file"

# As a desktop starts it: the launcher, from a working directory that is not the game's.
cd "$root"
env -u GDK_SCALE -u ZORVANE_SCALE "$launcher" >"$root/stdout.txt" 2>"$root/stderr.txt" &
pid=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Zorvane Vovodid$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { cat "$root/stderr.txt" >&2; fail "no window titled \"Zorvane Vovodid\""; }
[[ $(readlink "/proc/$pid/exe") == "$game_dir/zorvane" ]] ||
  fail "the launcher did not become the game folder's executable"

# The icon and the score file follow the first frame: wait for them a little.
icon_ok=0 scores_ok=0
for _ in $(seq 100); do
  if (( !icon_ok )) && "$icon_probe" "$game_dir/zorvane.png" 64 "$window" 2>"$root/icon.log"; then
    icon_ok=1
  fi
  [[ -f "$game_dir/High Scores.ZVN" ]] && scores_ok=1
  (( icon_ok && scores_ok )) && break
  sleep 0.1
done
(( icon_ok )) || { cat "$root/icon.log" >&2; fail "X does not show the window's icon"; }
(( scores_ok )) || fail "no \"High Scores.ZVN\" in the game folder"
[[ ! -e "$root/High Scores.ZVN" ]] || fail "a high-score file appeared in the working directory"

"$x11_close" "$window"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the game is still running after its window was closed"
status=0
wait "$pid" || status=$?
[[ $status -eq 0 ]] || fail "the game ended with status $status"
echo "install: tree, desktop entry, icons, launcher, window icon and score file as they should be"
