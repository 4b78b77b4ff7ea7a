#!/usr/bin/env bash
# The real game where no font can be found (fontconfig knowing none, the fallback files
# hidden under an empty mount): it runs, says so in one line on standard error, and ends
# with status 0 at its close box. Needs a mount namespace of its own; skipped (77) without.
# Usage: no_font_e2e.sh GAME X11_CLOSE NO_FONTS_CONF
set -euo pipefail
game=$1 x11_close=$2 conf=$3
work=$(mktemp -d)
pid=
source "$(dirname "$0")/../x_session.sh"
x_at_exit 'rm -rf "$work"'
fail() { echo "no_font_e2e: $*" >&2; exit 1; }

if [[ $(id -u) -eq 0 ]] && unshare -m true 2>/dev/null; then
  hide=(unshare -m --)
elif unshare -rm true 2>/dev/null; then
  hide=(unshare -rm --)
else
  echo "no_font_e2e: no mount namespace to hide the fonts in; skipped"
  exit 77
fi

x_start 1024x768x24 || fail "Xvfb did not start"

FONTCONFIG_FILE=$conf "${hide[@]}" sh -c 'mount -t tmpfs none /usr/share/fonts && exec "$0"' \
  "$game" >"$work/stdout" 2>"$work/stderr" &
pid=$!
x_track "$pid"
window=$(x_window '^Zorvane Vovodid$' "$pid") ||
  fail "no window titled \"Zorvane Vovodid\": $(cat "$work/stderr")"
# A press and a repaint with no font at all.
timeout 10 xdotool mousemove --window "$window" 100 100 click 1
sleep 0.3
x_close "$x11_close" "$window" "$pid" 2>"$work/close" ||
  fail "$(cat "$work/close"); standard error: $(cat "$work/stderr")"
lines=$(wc -l <"$work/stderr")
[[ $lines -eq 1 ]] && grep -q '^zorvane: .*font' "$work/stderr" ||
  fail "$lines lines on standard error, not one about the font: $(cat "$work/stderr")"
echo "no_font_e2e: $(cat "$work/stderr")"
