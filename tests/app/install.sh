#!/usr/bin/env bash
# Installs the build into a fresh prefix, with a space in its path as a home folder may have,
# and checks the tree: the game folder with its catalogs, the launcher, the desktop entry and
# the metadata (translated), and every icon. Then starts the game the way the desktop entry
# does, from elsewhere, and closes it; and again in German, whose catalog it finds beside
# itself. On an X display of its own.
# Usage: install.sh CMAKE BUILD_DIR X11_CLOSE ICON_PROBE [DESKTOP_FILE_VALIDATE]
set -euo pipefail
cmake=$1 build=$2 x11_close=$3 icon_probe=$4 validate=${5-}

source "$(dirname "$0")/../x_session.sh"
root=$(mktemp -d)
x_at_exit 'rm -rf "$root"'
prefix="$root/home of a player/.local"
fail() { echo "install: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$root/install.log" ||
  { cat "$root/install.log" >&2; fail "cmake --install failed"; }

game_dir="$prefix/lib/zorvane"
launcher="$prefix/bin/zorvane"
[[ -x $game_dir/zorvane ]] || fail "no executable in the game folder"
[[ -f $game_dir/README.md ]] || fail "no README.md in the game folder"
# Every page and picture of docs/ that the README and those pages link to came with it (the
# README's links into the source tree are for those who build it).
for page in "$game_dir/README.md" "$game_dir"/docs/*.md; do
  while read -r link; do
    [[ $page == */docs/* || $link == docs/* ]] || continue
    [[ -e $(dirname "$page")/$link ]] || fail "$(basename "$page") links to $link, which was not installed"
  done < <(grep -o '](\([^)#:]*\)' "$page" | sed 's/^](//' | sort -u)
done
[[ ! -e "$game_dir/High Scores.ZVN" ]] || fail "the install brings a high-score file of its own"
[[ -x $launcher ]] || fail "no launcher in bin"
[[ -x $prefix/bin/zorvane-solve ]] || fail "no solver in bin"

desktop="$prefix/share/applications/org.zorvanevovodid.Zorvane.desktop"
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
has TryExec "$launcher"
has Icon org.zorvanevovodid.Zorvane
has Terminal false
has Categories "Game;LogicGame;"
has StartupNotify false
grep -q '^Comment=.' "$desktop" || fail "the desktop entry has no comment"
mapfile -t languages < <(ls "$build/locale")
(( ${#languages[@]} >= 6 )) || fail "the build has catalogs for ${languages[*]} only"
for language in "${languages[@]}"; do
  [[ -f $game_dir/locale/$language/LC_MESSAGES/zorvane.mo ]] || fail "no $language catalog"
  for key in GenericName Comment Keywords; do
    grep -q "^$key\[$language\]=." "$desktop" || fail "the desktop entry has no $key[$language]"
  done
done
metainfo="$prefix/share/metainfo/org.zorvanevovodid.Zorvane.metainfo.xml"
grep -q '<summary xml:lang="de">' "$metainfo" || fail "the metadata's summary is not translated"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$metainfo" >"$root/appstream.txt" 2>&1 || true
  if grep -E '^[EW]: ' "$root/appstream.txt" >&2; then fail "appstreamcli reports the above"; fi
fi
if [[ -n $validate ]]; then
  "$validate" "$desktop" || fail "desktop-file-validate rejects the entry"
else
  echo "install: desktop-file-validate not found, the entry is not validated" >&2
fi

icons="$prefix/share/icons/hicolor"
for size in 16 24 32 48 64 128 256 512; do
  "$icon_probe" "$icons/${size}x${size}/apps/org.zorvanevovodid.Zorvane.png" "$size" ||
    fail "the ${size}x${size} icon"
done
grep -q '<svg' "$icons/scalable/apps/org.zorvanevovodid.Zorvane.svg" || fail "no scalable icon"
grep -q '<svg' "$icons/symbolic/apps/org.zorvanevovodid.Zorvane-symbolic.svg" ||
  fail "no symbolic icon"
"$icon_probe" "$game_dir/zorvane.png" 64 || fail "the window's icon file"

# As a desktop starts it: the launcher, from a working directory that is not the game's.
x_start 1280x1024x24
cd "$root"
env -u GDK_SCALE -u ZORVANE_SCALE "$launcher" >"$root/stdout.txt" 2>"$root/stderr.txt" &
pid=$!
x_track "$pid"
window=$(x_window '^Zorvane Vovodid$' "$pid") ||
  { cat "$root/stderr.txt" >&2; fail "no window titled \"Zorvane Vovodid\""; }
[[ $(readlink "/proc/$pid/exe") == "$game_dir/zorvane" ]] ||
  fail "the launcher did not become the game folder's executable"

# The icon and the score file follow the first frame: wait for them.
x_until "$icon_probe" "$game_dir/zorvane.png" 64 "$window" 2>"$root/icon.log" ||
  { cat "$root/icon.log" >&2; fail "X does not show the window's icon"; }
x_until test -f "$game_dir/High Scores.ZVN" || fail "no \"High Scores.ZVN\" in the game folder"
[[ ! -e "$root/High Scores.ZVN" ]] || fail "a high-score file appeared in the working directory"

# titles SHOT: the menu bar's titles, once they are drawn, cut from a screenshot into SHOT.
titles() {
  x_shot "$window" "$root/shot.png" &&
    convert "$root/shot.png" -crop 200x18+0+0 +repage "$1" &&
    (( $(identify -format %k "$1") > 8 ))
}
x_until titles "$root/english.png" || fail "no menu bar drawn"
x_close "$x11_close" "$window" "$pid" || fail "the close box"

# A German player's start, on a machine where that locale is not even generated; with an
# argument, which the game ignores as it ignores any.
env -u GDK_SCALE -u ZORVANE_SCALE -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 \
  "$launcher" --help >"$root/stdout.txt" 2>"$root/stderr.txt" &
pid=$!
x_track "$pid"
window=$(x_window '^Zorvane Vovodid$' "$pid") || fail "no window in German"
x_until titles "$root/german.png" || fail "no menu bar drawn in German"
differ=$(compare -metric AE "$root/english.png" "$root/german.png" null: 2>&1 || true)
[[ $differ =~ ^[0-9]+$ ]] && (( differ > 0 )) || fail "the menus are not in German ($differ)"
x_close "$x11_close" "$window" "$pid" || fail "the close box in German"
echo "install: tree, catalogs, translated desktop entry and metadata, icons, launcher, window" \
     "icon, score file and the German menus as they should be"
