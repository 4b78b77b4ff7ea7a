#!/usr/bin/env bash
# Without a display the game says so in one line on standard error and ends with status 1.
# Usage: no_display.sh GAME
set -uo pipefail
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u ZORVANE_BACKEND "$1" >"$out" 2>"$err"
status=$?
fail() { echo "no_display: $*" >&2; cat "$err" >&2; exit 1; }
[[ $status -eq 1 ]] || fail "status $status, not 1"
[[ ! -s $out ]] || fail "standard output is not empty"
[[ $(wc -l <"$err") -eq 1 ]] || fail "standard error holds $(wc -l <"$err") lines, not 1"
echo "no_display: $(cat "$err")"
