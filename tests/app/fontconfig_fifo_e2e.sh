#!/usr/bin/env bash
# The real game with a FIFO that nobody writes among fontconfig's own files, where its open()
# waits for good: PLACE is user_conf (~/.config/fontconfig/fonts.conf), dot_fonts_conf
# (~/.fonts.conf), conf_d (an entry of ~/.config/fontconfig/conf.d) or cache (the cache file of
# /usr/share/fonts in $XDG_CACHE_HOME/fontconfig). The window must come all the same, its menu
# bar drawn with the very pixels of a start without the FIFO, one line on standard error
# saying why; Ctrl+Q (user_conf, conf_d) or the close box (the others) then ends the game with
# status 0 while fontconfig still waits.
# Usage: fontconfig_fifo_e2e.sh PLACE GAME X11_CLOSE OUT_DIR
set -euo pipefail
place=$1 game=$2 x11_close=$3 out=$4
title='^Zorvane Vovodid$'

source "$(dirname "$0")/../x_session.sh"
x_workspace "$out"
x_start 1024x768x24

# fresh NAME: a home and a cache of its own (the game's font cache with them), no other
# configuration home.
fresh() {
  dir="$work/$1"
  mkdir -p "$dir/home" "$dir/cache"
}
launch() {
  env -u XDG_CONFIG_HOME HOME="$dir/home" XDG_CACHE_HOME="$dir/cache" "$game" \
    >"$out/$1-stdout.txt" 2>"$out/$1-stderr.txt" &
  pid=$!
  x_track "$pid"
}
# menu_bar WINDOW FILE: the window's top 20 rows, the menu bar's titles in the plain face.
menu_bar() {
  x_shot "$1" "$work/shot.png" && convert "$work/shot.png" -crop 0x20+0+0 +repage "$2"
}
same_menu_bar() {
  menu_bar "$1" "$work/bar.png" || return 1
  [[ $(compare -metric AE "$work/reference.png" "$work/bar.png" null: 2>&1 || true) == 0 ]]
}

# A start as usual, for the menu bar's pixels.
fresh reference
launch reference
window=$(x_window "$title" "$pid") || fail "reference: no window: $(cat "$out/reference-stderr.txt")"
x_until menu_bar "$window" "$work/reference.png" || fail "reference: no screenshot"
x_close "$x11_close" "$window" "$pid" || fail "reference: the close box did not end the game"

fresh "$place"
case $place in
  user_conf) fifos=("$dir/home/.config/fontconfig/fonts.conf") ;;
  dot_fonts_conf) fifos=("$dir/home/.fonts.conf") ;;
  conf_d) fifos=("$dir/home/.config/fontconfig/conf.d/50-stuck.conf") ;;
  cache)
    # fontconfig names a folder's cache file after the MD5 of its path, with its cache
    # format's version; every version the system's caches show, and the usual one.
    hash=$(printf %s /usr/share/fonts | md5sum | cut -d' ' -f1)
    fifos=("$dir/cache/fontconfig/$hash-le64.cache-8")
    for system in /var/cache/fontconfig/*.cache-*; do
      [[ -e $system ]] && fifos+=("$dir/cache/fontconfig/$hash-${system##*-}")
    done
    ;;
  *) fail "no such place: $place" ;;
esac
for fifo in "${fifos[@]}"; do
  mkdir -p "$(dirname "$fifo")"
  [[ -p $fifo ]] || mkfifo "$fifo"
done

t0=$(now_ms)
launch "$place"
# Without the limit on the wait the window never comes: a hang, ended here.
window=$(x_patience=20 x_window "$title" "$pid") ||
  fail "$place: no window within 20 s: $(cat "$out/$place-stderr.txt")"
t1=$(now_ms)
x_patience=20 x_until same_menu_bar "$window" ||
  fail "$place: the menu bar is not drawn as on a start without the FIFO (see $out)"
cp "$work/bar.png" "$out/$place-menu-bar.png"
lines=$(wc -l <"$out/$place-stderr.txt")
((lines == 1)) && grep -q '^zorvane: .*fonts.*not found within' "$out/$place-stderr.txt" ||
  fail "$place: standard error is not one line about the fonts: $(cat "$out/$place-stderr.txt")"

t2=$(now_ms)
case $place in
  user_conf | conf_d)
    how="Ctrl+Q"
    timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
    x_key_closing "$window" ctrl+q
    ;;
  *)
    how="the close box"
    timeout 10 "$x11_close" "$window" || fail "$place: the window could not be asked to close"
    ;;
esac
status=0
x_wait_exit "$pid" 10 || status=$?
t3=$(now_ms)
((status == 0)) || fail "$place: status $status after $how: $(cat "$out/$place-stderr.txt")"
echo "fontconfig_fifo_e2e $place: window in $((t1 - t0)) ms, ended by $how in $((t3 - t2)) ms;" \
  "$(cat "$out/$place-stderr.txt")"
