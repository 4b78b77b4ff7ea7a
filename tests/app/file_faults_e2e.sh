#!/usr/bin/env bash
# The real game on an X display of its own against faults of its score file: a link in the
# file's place (symbolic to text, to an empty file, dangling; a hard link), writes cut short by
# a full disk (an LD_PRELOAD shim, and a tiny tmpfs where this runs as root). Each run is
# started and closed; it must end with status 0, print nothing on standard output, say one
# line on standard error when the file is at fault, and leave the link's target and the folder
# as they were.
# Usage: file_faults_e2e.sh GAME X11_CLOSE SCORE_PROBE SHIM OUT_DIR   (OUT_DIR keeps the logs)
set -euo pipefail
game=$1 x11_close=$2 probe=$3 shim=$4 out=$5
title='^Zorvane Vovodid$'

source "$(dirname "$0")/../x_session.sh"

x_workspace "$out"

x_start 1280x1024x24

# fresh: a folder of its own with a copy of the game, so that the score file lives there.
dir= file= target=
fresh() {
  dir=$(mktemp -d "$work/run-XXXXXX")
  cp "$game" "$dir/zorvane"
  file="$dir/High Scores.ZVN"
  target="$work/$(basename "$dir")-notes.txt"
}

# run NAME [COMMAND...]: starts the game (through COMMAND, if given), waits for its window,
# closes it and waits for its end with status 0.
run() {
  local name=$1 window=
  shift
  "$@" "$dir/zorvane" >"$out/$name-stdout.txt" 2>"$out/$name-stderr.txt" &
  local pid=$!
  x_track "$pid"
  window=$(x_window "$title" "$pid") ||
    fail "$name: no window titled \"Zorvane Vovodid\": $(cat "$out/$name-stderr.txt")"
  x_close "$x11_close" "$window" "$pid" 2>"$out/$name-close.txt" ||
    fail "$name: $(cat "$out/$name-close.txt"); standard error: $(cat "$out/$name-stderr.txt")"
  [[ ! -s $out/$name-stdout.txt ]] || fail "$name: standard output: $(head -c 300 "$out/$name-stdout.txt")"
}

# says NAME LINES [TEXT]: standard error holds LINES lines, all "zorvane: ", with TEXT in them.
says() {
  local name=$1 lines
  lines=$(wc -l <"$out/$name-stderr.txt")
  [[ $lines -eq $2 ]] || fail "$name: $lines lines on standard error, not $2: $(cat "$out/$name-stderr.txt")"
  [[ $2 -eq 0 ]] || grep -q '^zorvane: ' "$out/$name-stderr.txt" || fail "$name: $(cat "$out/$name-stderr.txt")"
  [[ -z ${3:-} ]] || grep -qF "$3" "$out/$name-stderr.txt" || fail "$name: no \"$3\" in: $(cat "$out/$name-stderr.txt")"
}

# fresh_table NAME: the file holds the fresh table, whole.
fresh_table() {
  timeout 10 "$probe" read "$file" >"$out/$1-table.txt" || fail "$1: the file holds no table"
  [[ $(sort -u "$out/$1-table.txt") == $'TileMaster\t100' && $(wc -l <"$out/$1-table.txt") -eq 10 ]] ||
    fail "$1: the table is $(cat "$out/$1-table.txt")"
}

# Links in the file's place: one line, and neither the target nor the link is touched.
notes=$'my notes\nkeep them\n'
for kind in symlink_text symlink_empty dangling hardlink; do
  fresh
  case $kind in
    symlink_text) printf %s "$notes" >"$target"; ln -s "$target" "$file" ;;
    symlink_empty) : >"$target"; ln -s "$target" "$file" ;;
    dangling) ln -s "$target" "$file" ;;
    hardlink) printf %s "$notes" >"$target"; ln "$target" "$file" ;;
  esac
  before=$(ls -l --time-style=+%s.%N "$target" 2>/dev/null; md5sum "$target" 2>/dev/null || true)
  run "$kind"
  says "$kind" 1 "not a plain file of its own"
  after=$(ls -l --time-style=+%s.%N "$target" 2>/dev/null; md5sum "$target" 2>/dev/null || true)
  [[ $after == "$before" ]] || fail "$kind: the link's target changed: $before -> $after"
  case $kind in
    dangling) [[ ! -e $target && -L $file ]] || fail "$kind: the dangling link was followed" ;;
    hardlink) [[ $(stat -c %h "$file") -eq 2 ]] || fail "$kind: the hard link was replaced at start" ;;
    *) [[ -L $file ]] || fail "$kind: the link was replaced at start" ;;
  esac
done

# A write cut short at the first save (the fresh table): one line that says the disk is full,
# no half-written table and nothing else left in the folder; the next start makes the table.
fresh
run short_write env ZV_WRITE_LIMIT=100 LD_PRELOAD="$shim" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
says short_write 1 "No space left on device"
[[ $(ls -A "$dir" | sort | tr '\n' ' ') == "High Scores.ZVN zorvane " ]] ||
  fail "short_write: the folder holds $(ls -A "$dir")"
[[ ! -s $file ]] || fail "short_write: $(stat -c %s "$file") bytes were written to the file"
run short_write_next
says short_write_next 0
fresh_table short_write_next

# A real full disk: the folder is a tmpfs that the game's copy and a filler leave no room in.
if [[ $(id -u) -eq 0 ]] && unshare -m true 2>/dev/null; then
  fresh
  size=$(( ($(stat -c %s "$game") / 4096 + 8) * 4096 ))
  run full_disk unshare -m -- sh -c '
    dir=$1 game=$2 size=$3 listing=$4
    shift 4
    mount -t tmpfs -o size="$size" tmpfs "$dir" && cp "$game" "$dir/zorvane" || exit 90
    dd if=/dev/zero of="$dir/filler" bs=4096 2>/dev/null
    "$@"
    status=$?
    ls -A "$dir" | sort | tr "\n" " " >"$listing"
    stat -c %s "$dir/High Scores.ZVN" >>"$listing"
    exit $status' sh "$dir" "$game" "$size" "$out/full_disk-listing.txt"
  says full_disk 1 "No space left on device"
  [[ $(cat "$out/full_disk-listing.txt") == "High Scores.ZVN filler zorvane 0" ]] ||
    fail "full_disk: the folder holds $(cat "$out/full_disk-listing.txt")"
else
  echo "file_faults_e2e: no tmpfs of our own here (not root, or no mount namespace); full_disk skipped"
fi

echo "file_faults_e2e: links, short writes and a full disk: every run as it should"
