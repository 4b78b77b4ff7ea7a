#!/usr/bin/env bash
# Writes the catalogs' template: every text the game shows (each Catalog::Text in the
# program's sources), the desktop entry's and the software centre's.
# Usage: po/extract.sh OUTPUT.pot
set -euo pipefail
out=$1
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$src"
mapfile -t sources < <(grep -rl --include='*.cpp' 'Catalog::Text' app views toolkit | LC_ALL=C sort)
common=(--package-name=zorvane --msgid-bugs-address=team@zorvanevovodid.org --no-location
        --sort-output)
xgettext "${common[@]}" --from-code=UTF-8 -C --keyword=Text --add-comments=TRANSLATORS: \
  -o "$work/code.pot" "${sources[@]}"
xgettext "${common[@]}" -L Desktop -o "$work/desktop.pot" \
  app/install/org.zorvanevovodid.Zorvane.desktop.in
xgettext "${common[@]}" -o "$work/metainfo.pot" app/install/org.zorvanevovodid.Zorvane.metainfo.xml
msgcat --sort-output "$work/code.pot" "$work/desktop.pot" "$work/metainfo.pot" |
  sed '/^"POT-Creation-Date:/d' >"$out"
