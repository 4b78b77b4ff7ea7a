#!/usr/bin/env bash
# The Debian package as a player gets it: built from a copy of the source as its README says,
# checked (lintian, the file list, the control fields, the desktop entry, the AppStream data,
# the manual page), unpacked into a scratch root and played there on an X display of its own,
# as an ordinary user and with the game's folder read-only. The high-score table must go to
# the player's data folder, take a name, and come back on the next start.
# Exits 77, which CTest counts as skipped, when the Debian packaging tools are missing.
# Usage: package_e2e.sh SOURCE_DIR X11_CLOSE SCREEN_PROBE SCORE_PROBE OUT_DIR
set -euo pipefail
src=$1 x11_close=$2 probe=$3 scores=$4 out=$5
name="Packaged"
app_id=org.zorvanevovodid.Zorvane

missing=()
for tool in dpkg-buildpackage dh lintian appstreamcli desktop-file-validate man Xvfb \
            xdotool import; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if (( ${#missing[@]} )); then
  echo "package_e2e: SKIPPED: ${missing[*]} not found; scripts/install-deps --test installs them"
  exit 77
fi

mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.txt "$out"/*.log
work=$(mktemp -d)
# The player must reach the unpacked game through this folder.
chmod 755 "$work"
pid=
source "$(dirname "$0")/../x_session.sh"
x_at_exit '[[ -z $pid ]] || kill "$pid" 2>/dev/null; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"'
fail() { echo "package_e2e: $*" >&2; exit 1; }
step() { echo "$(date +%T.%N | cut -c1-12) $*" >>"$out/steps.txt"; }
# within SECONDS COMMAND...: COMMAND until it succeeds, for at most SECONDS.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    (( SECONDS < deadline )) || return 1
    sleep 0.05
  done
}

# --- The package, built from the files the source tree holds, as its README says.
step "copy the source"
tree="$work/zorvane"
source "$(dirname "$0")/copy_source.sh"
copy_source "$src" "$tree"
jobs=$(nproc)
(( jobs > 8 )) && jobs=8
step "dpkg-buildpackage with $jobs jobs"
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs noddebs" dpkg-buildpackage -us -uc -b) \
  >"$out/build.log" 2>&1 || { tail -n 40 "$out/build.log" >&2; fail "dpkg-buildpackage failed"; }
version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb="$work/zorvane_${version}_${arch}.deb"
[[ -f $deb ]] || fail "no $(basename "$deb"): $(ls "$work")"

step lintian
allow_root=()
(( $(id -u) == 0 )) && allow_root=(--allow-root)
lintian "${allow_root[@]}" --pedantic "$work/zorvane_${version}_${arch}.changes" \
  >"$out/lintian.txt" 2>&1 || true
if grep -E '^[EW]: ' "$out/lintian.txt" >&2; then fail "lintian reports the lines above"; fi

# --- What it holds.
[[ $(dpkg-deb -f "$deb" Package) == zorvane ]] || fail "the package is not named zorvane"
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "the package is not in the games section"
depends=$(dpkg-deb -f "$deb" Depends)
# Computed from the executable's libraries, with their versions.
[[ $depends =~ libsdl2-2.0-0\ \(\>= && $depends =~ libc6\ \(\>= ]] ||
  fail "the dependencies are not those of the executable's libraries: $depends"
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | grep -v '/$' | sort >"$out/files.txt"
expected=(/usr/games/zorvane /usr/games/zorvane-solve "/usr/share/applications/$app_id.desktop"
          "/usr/share/metainfo/$app_id.metainfo.xml" /usr/share/man/man6/zorvane.6.gz
          /usr/share/man/man6/zorvane-solve.6.gz
          /usr/share/doc/zorvane/copyright /usr/share/doc/zorvane/changelog.gz)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
expected+=("/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
           "/usr/share/icons/hicolor/symbolic/apps/$app_id-symbolic.svg")
mapfile -t languages < <(grep -E '^[a-zA-Z_@]+$' "$src/po/LINGUAS")
(( ${#languages[@]} >= 6 )) || fail "po/LINGUAS names ${languages[*]} only"
for language in "${languages[@]}"; do
  expected+=("/usr/share/locale/$language/LC_MESSAGES/zorvane.mo")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$out/files.txt" || fail "the package lacks $file"
done
grep -v '^/usr/' "$out/files.txt" >&2 && fail "the package has files outside /usr"
grep -F 'High Scores' "$out/files.txt" >&2 && fail "the package brings a high-score file"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# Whatever the CMake install puts beside the game must be a program of its own.
for file in "$root"/usr/games/*; do
  [[ -x $file && $(head -c 4 "$file") == $'\x7fELF' ]] || fail "$file is not an executable"
done

desktop="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate rejects the entry"
# By name, as the peers' entries start their games: /usr/games is on a session's PATH.
for line in Exec=zorvane TryExec=zorvane StartupNotify=false "Icon=$app_id"; do
  grep -qx "$line" "$desktop" || fail "the entry has no $line line"
done
grep -qx 'Categories=.*Game;.*' "$desktop" || fail "the entry is not among the games"
for language in "${languages[@]}"; do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$language\]=." "$desktop" || fail "the entry has no $key[$language]"
  done
done
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
# No error and no warning even when pedantic; its notes are kept in appstream.txt.
appstreamcli validate --pedantic --no-net "$metainfo" >"$out/appstream.txt" 2>&1 || true
if grep -E '^[EW]: ' "$out/appstream.txt" >&2; then fail "appstreamcli reports the lines above"; fi
grep -q 'Validation was successful' "$out/appstream.txt" ||
  { cat "$out/appstream.txt" >&2; fail "appstreamcli rejects the metadata"; }
for language in "${languages[@]}"; do
  grep -q "<summary xml:lang=\"$language\">" "$metainfo" ||
    fail "the metadata's summary is not in $language"
done
version_line=$(head -n 1 "$tree/debian/changelog")
[[ $version_line =~ \(([^\)-]+) ]] &&
  grep -q "<release version=\"${BASH_REMATCH[1]}\"" "$metainfo" ||
  fail "the metadata's releases do not start with debian/changelog's ${BASH_REMATCH[1]-}"
grep -q '<binary>zorvane-solve</binary>' "$metainfo" || fail "the metadata does not provide the solver"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch the desktop entry"
MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/zorvane.6.gz" 2>"$out/man-warnings.txt" |
  col -b >"$out/man.txt"
[[ ! -s $out/man-warnings.txt ]] || { cat "$out/man-warnings.txt" >&2; fail "man warns"; }
for heading in NAME SYNOPSIS DESCRIPTION "HIGH SCORES" ENVIRONMENT FILES "EXIT STATUS"; do
  grep -qx "$heading" "$out/man.txt" || fail "the manual page has no $heading"
done

# --- The unpacked game, played by an ordinary user whose game folder is read-only.
step "the game"
chmod -R a-w "$root/usr/games"
home="$work/home" data="$work/home/data"
mkdir -p "$home"
player=()
if (( $(id -u) == 0 )); then
  player=(setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all)
  chown 65534:65534 "$home"
fi
"${player[@]}" test -w "$root/usr/games" && fail "the player can write into the game's folder"
file="$data/zorvane/High Scores.ZVN"

x_start 1280x1024x24 || fail "Xvfb did not start"
unset XAUTHORITY

window=
# start RUN [LANG]: the game as the player, in LANG (C.UTF-8), its output in RUN-stdout.txt and
# RUN-stderr.txt.
start() {
  step "start $1"
  (cd "$work" && exec "${player[@]}" env -i DISPLAY="$DISPLAY" HOME="$home" \
     XDG_DATA_HOME="$data" XDG_CACHE_HOME="$home/cache" PATH=/usr/bin:/bin LANG="${2:-C.UTF-8}" \
     "$root/usr/games/zorvane" >"$out/$1-stdout.txt" 2>"$out/$1-stderr.txt") &
  pid=$!
  window=$(timeout 60 xdotool search --sync --name '^Zorvane Vovodid$' | head -n 1) ||
    { cat "$out/$1-stderr.txt" >&2; fail "no window titled \"Zorvane Vovodid\""; }
}
# close RUN: the close box; the game ends with status 0 and said nothing on standard error.
close() {
  step "close $1"
  timeout 10 "$x11_close" "$window"
  within 60 gone || fail "the game is still running after its window was closed"
  local status=0
  wait "$pid" || status=$?
  pid=
  [[ $status -eq 0 ]] || fail "the game ended with status $status"
  [[ ! -s $out/$1-stderr.txt ]] || fail "standard error: $(cat "$out/$1-stderr.txt")"
}
# The shell reaps its children as they end, so a game that has ended is no longer there.
gone() { ! kill -0 "$pid" 2>/dev/null; }
snap() { timeout 10 import -window "$window" "$1" 2>/dev/null; }
shows() { snap "$2" && [[ $(timeout 10 "$scores" view "$2" 2>/dev/null) == "$1" ]]; }
press() { timeout 10 xdotool mousemove --window "$window" "$1" "$2" click 1; }

# First start: the table is made in the player's data folder, and nowhere else.
start first
within 30 test -s "$file" || fail "no table in the player's data folder"
close first
[[ ! -e "$root/usr/games/High Scores.ZVN" && ! -e "$work/High Scores.ZVN" ]] ||
  fail "a high-score file appeared beside the game or in the working directory"

# Rows of one point each, so that any finished game reaches the table.
timeout 10 "$scores" write "$file" Low 1
[[ -n ${player[*]} ]] && chown 65534:65534 "$file"

# Second start: a game played to its end, and a name saved.
start second
shot="$out/board.png" before="$out/before.png"
full() { snap "$shot" && timeout 10 "$probe" full "$shot" >/dev/null 2>&1; }
within 30 full || fail "the first board is not dealt in full"
# moved: the window shows the press's removal, or the name entry once the game is over.
moved() {
  snap "$shot" || return 1
  state=$(timeout 10 "$scores" view "$shot" 2>/dev/null || true)
  [[ $state == entry ]] ||
    timeout 10 "$probe" removed "$before" "$shot" "$column" "$row" >/dev/null 2>&1
}
moves=0 state=
while [[ $state != entry ]]; do
  cell=$(timeout 10 "$probe" pick "$shot" 2>/dev/null) || fail "no group left, yet the game goes on"
  read -r column row <<<"$cell"
  x=$(( (column - 1) * 24 + 12 )) y=$(( 20 + (row - 1) * 24 + 12 ))
  press "$x" "$y"
  press "$x" "$y"
  moves=$((moves + 1))
  (( moves < 400 )) || fail "the game does not end"
  mv "$shot" "$before"
  within 30 moved || fail "move $moves at $column, $row did not show"
done
step "entry after $moves moves"
# The name field has the focus, with "Anonymous" in it and the caret at its end.
timeout 10 xdotool key --window "$window" --repeat 9 --delay 20 BackSpace
timeout 10 xdotool type --window "$window" --delay 20 "$name"
press 235 295  # "Save"
within 30 shows table "$out/saved.png" || fail "Save does not show the table"
close second

timeout 10 "$scores" read "$file" >"$out/table.txt"
mapfile -t rows <"$out/table.txt"
[[ ${rows[0]%%$'\t'*} == "$name" ]] || fail "the best row is \"${rows[0]}\", not \"$name\""
score=${rows[0]##*$'\t'}
(( score > 1 )) || fail "the saved score is $score"
saved=$(md5sum <"$file")

# Third start: File > High Scores shows the table read back from the data folder.
start third
within 30 shows board "$shot" || fail "the third start does not show the board"
read -r fx fy hx hy < <(timeout 20 "$scores" menu)
press "$fx" "$fy"
menu_open() { snap "$out/menu.png" && ! cmp -s "$shot" "$out/menu.png"; }
within 30 menu_open || fail "the File menu does not open"
press "$hx" "$hy"
within 30 shows table "$out/table.png" || fail "High Scores does not show the table"
timeout 20 "$scores" table "$out/table.png" "$data/zorvane" 2>"$out/table.log" ||
  fail "the table shown is not the one in the data folder: $(cat "$out/table.log")"
close third
[[ $(md5sum <"$file") == "$saved" ]] || fail "the third start changed the score file"

# A German player, on a machine where that locale is not even generated: the menus come from
# the system's catalog. Their titles against the English ones of the third start's board.
titles() { convert "$1" -crop 200x18+0+0 +repage "$2"; }
titles "$shot" "$out/english.png"
start german de_DE.UTF-8
within 30 shows board "$out/german-board.png" || fail "the German start does not show the board"
titles "$out/german-board.png" "$out/german.png"
differ=$(compare -metric AE "$out/english.png" "$out/german.png" null: 2>&1 || true)
[[ $differ =~ ^[0-9]+$ ]] && (( differ > 0 )) || fail "the menus are not in German ($differ)"
close german

echo "package_e2e: $(basename "$deb") built and lintian clean; as an ordinary user with the" \
     "game's folder read-only, $name saved $score points after $moves moves in" \
     "\$XDG_DATA_HOME/zorvane and read back"
