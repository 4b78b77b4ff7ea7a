#!/usr/bin/env bash
# The real game on an X display of its own, ended at awkward moments (SIGTERM or the close
# box behind the About alert, SIGTERM or the close box with a menu open) and started against a
# damaged or unreachable score file or a read-only folder with no data folder to fall back on.
# Each run must end with status 0 (in a sanitizer build that also says LeakSanitizer found
# nothing) before a limit that only a hang reaches, print nothing on standard output, and say
# on standard error only what it must.
# Usage: ending_e2e.sh GAME X11_CLOSE SCORE_PROBE OUT_DIR EARLY_SIGNAL_SHIM X11_KEY
#        (OUT_DIR keeps the logs and times)
set -euo pipefail
game=$1 x11_close=$2 probe=$3 out=$4 early_shim=$5 x11_key=$6
title='^Zorvane Vovodid$'
about='^Zorvane Game About Box$'

source "$(dirname "$0")/../x_session.sh"

x_workspace "$out" 'chmod -R u+rwx "$work" 2>/dev/null'

x_start 1280x1024x24

read -r fx fy ax ay < <(timeout 20 "$probe" menu About)
read -r _ _ ex ey < <(timeout 20 "$probe" menu Exit)

# fresh: a folder of its own for each run, with a copy of the game, so that the score file
# lives there.
dir=
fresh() {
  dir=$(mktemp -d "$work/run-XXXXXX")
  cp "$game" "$dir/zorvane"
  file="$dir/High Scores.ZVN"
}

window=
# start NAME [COMMAND...]: runs the game (through COMMAND, if given) and finds its window.
start() {
  local name=$1
  shift
  "$@" "$dir/zorvane" >"$out/$name-stdout.txt" 2>"$out/$name-stderr.txt" &
  pid=$!
  x_track "$pid"
  if ! window=$(x_window "$title" "$pid"); then
    kill -0 "$pid" 2>/dev/null || fail "$name: the game ended at start: $(cat "$out/$name-stderr.txt")"
    fail "$name: no window titled \"Zorvane Vovodid\""
  fi
}

# board_shown NAME: the window shows the board, in NAME.png.
board_shown() { x_shot "$window" "$out/$1.png" && [[ $(timeout 10 "$probe" view "$out/$1.png" 2>/dev/null) == board ]]; }

# open_file NAME: opens the File menu and waits until it is drawn (NAME-menu.png).
open_file() {
  x_until board_shown "$1" || fail "$1: the board does not show"
  press "$fx" "$fy"
  x_wait_change "$window" "$out/$1.png" "$out/$1-menu.png" || fail "$1: the File menu does not open"
}

press() { timeout 10 xdotool mousemove --window "$window" "$1" "$2" click 1; }

# ends NAME: waits for the game to end (only a hang reaches the limit); checks its status and
# standard output, and records the time since t0.
ends() {
  local name=$1 status=0
  x_wait_exit "$pid" || status=$?
  local t1
  t1=$(now_ms)
  [[ $status -eq 0 ]] || fail "$name: status $status; standard error: $(tail -n 20 "$out/$name-stderr.txt")"
  [[ ! -s $out/$name-stdout.txt ]] || fail "$name: standard output: $(head -c 300 "$out/$name-stdout.txt")"
  echo "$name: $((t1 - t0)) ms" >>"$out/times.txt"
}

quiet() { [[ ! -s $out/$1-stderr.txt ]] || fail "$1: standard error: $(cat "$out/$1-stderr.txt")"; }
one_line() {
  local lines
  lines=$(wc -l <"$out/$1-stderr.txt")
  [[ $lines -eq 1 ]] || fail "$1: $lines lines on standard error, not 1: $(cat "$out/$1-stderr.txt")"
  grep -q '^zorvane: ' "$out/$1-stderr.txt" || fail "$1: $(cat "$out/$1-stderr.txt")"
}

alert=
open_about() {
  open_file "$1"
  press "$ax" "$ay"
  alert=$(x_window "$about" "$pid") || fail "$1: the About alert does not open"
}

# SIGTERM in the first milliseconds, as the game chooses its language and has no display
# yet: it ends with status 0 all the same, at once.
fresh
t0=$(now_ms)
env LD_PRELOAD="$early_shim" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  "$dir/zorvane" >"$out/early_sigterm-stdout.txt" 2>"$out/early_sigterm-stderr.txt" &
pid=$!
x_track "$pid"
ends early_sigterm
quiet early_sigterm

# SIGTERM while the window waits in the alert: the quit loop gets the window all the same.
fresh
start about_sigterm
open_about about_sigterm
t0=$(now_ms)
kill -TERM "$pid"
ends about_sigterm
quiet about_sigterm

# Behind the alert the window takes no input: File > Exit clicked there is dropped, not kept
# for later, and the game goes on once Escape closes the alert.
fresh
start about_dropped
open_about about_dropped
press "$fx" "$fy"
press "$ex" "$ey"
# Nothing is to happen, so there is no sign to wait for: only the time a wrong ending would
# take to show.
sleep 0.3
x_key_closing "$alert" Escape
x_no_window "$about" || fail "about_dropped: Escape did not close the alert"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "about_dropped: Exit clicked behind the alert was carried out"
t0=$(now_ms)
timeout 10 "$x11_close" "$window"
ends about_dropped
quiet about_dropped

# The close box waits behind the alert, and ends the game once Escape closes it.
fresh
start about_close
open_about about_close
timeout 10 "$x11_close" "$window"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "about_close: the close box did not wait for the alert"
t0=$(now_ms)
x_key_closing "$alert" Escape
ends about_close
quiet about_close

# However the alert was closed (an Escape typed through XTEST, one sent to its window with
# XSendEvent, its close box), File > About opens it again, by the mouse and by the keyboard
# (F10, typed to whichever window has the focus), and Ctrl+Q typed then ends the game: without
# a window manager the focus went with the alert, and no key reached the game again.
close_alert() {
  case $1 in
    typed) x_key_closing "$alert" Escape ;;
    sent) timeout 10 "$x11_key" "$alert" Escape ;;
    closebox) timeout 10 "$x11_close" "$alert" ;;
  esac
  x_no_window "$about" || fail "about_again_$1: the alert did not close"
}
for how in typed sent closebox; do
  fresh
  start "about_again_$how"
  open_about "about_again_$how"
  close_alert "$how"
  open_about "about_again_$how"
  close_alert "$how"
  timeout 10 xdotool key F10 Down Down Return
  alert=$(x_window "$about" "$pid") || fail "about_again_$how: File > About by the keyboard did not open"
  close_alert "$how"
  t0=$(now_ms)
  timeout 10 xdotool key ctrl+q
  ends "about_again_$how"
  quiet "about_again_$how"
done

for how in sigterm close; do
  fresh
  start "menu_$how"
  open_file "menu_$how"
  t0=$(now_ms)
  if [[ $how == sigterm ]]; then kill -TERM "$pid"; else timeout 10 "$x11_close" "$window"; fi
  ends "menu_$how"
  quiet "menu_$how"
done

# Root passes over file modes: the runs that rely on them drop that power first.
as_user=()
if [[ $(id -u) -eq 0 ]]; then as_user=(setpriv --bounding-set=-dac_override,-dac_read_search --); fi

# fault NAME [COMMAND...]: starts the game on the file as it is, closes it at once, and wants
# one line about the file on standard error.
fault() {
  local name=$1
  shift
  start "$name" "$@"
  t0=$(now_ms)
  timeout 10 "$x11_close" "$window"
  ends "$name"
  one_line "$name"
}

fresh; mkdir "$file"; fault file_is_a_directory
fresh; mkfifo "$file"; fault file_is_a_fifo
fresh; timeout 10 "$probe" write "$file" Someone 500; truncate -s 100 "$file"; fault file_truncated
fresh; timeout 10 "$probe" write "$file" Someone 500; chmod 000 "$file"
fault file_unreadable "${as_user[@]}"

# A folder mounted read-only where that can be done (root, in a mount namespace of its own),
# else one without write permission; the player's data folder, where the table would go
# instead, is to be made inside it, so that neither place takes the file.
fresh
no_data=(env XDG_DATA_HOME="$dir/data")
if [[ $(id -u) -eq 0 ]] && unshare -m true 2>/dev/null; then
  fault folder_read_only "${no_data[@]}" unshare -m -- sh -c \
    'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" && exec "$@"' "$dir"
else
  chmod 555 "$dir"
  fault folder_read_only "${as_user[@]}" "${no_data[@]}"
fi
[[ ! -e $file && ! -e $dir/data ]] ||
  fail "folder_read_only: a score file appeared in the read-only folder"

echo "ending_e2e: every run ended with status 0; times in ms:"
cat "$out/times.txt"
