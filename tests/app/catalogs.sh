#!/usr/bin/env bash
# The catalogs against today's sources: po/zorvane.pot as po/extract.sh writes it, and in each
# language of po/LINGUAS every text translated (none missing, none fuzzy), with msgfmt's
# checks of the header and of format strings.
# Usage: catalogs.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "catalogs: $*" >&2; exit 1; }

bash "$src/po/extract.sh" "$work/zorvane.pot"
diff -u "$src/po/zorvane.pot" "$work/zorvane.pot" >&2 ||
  fail "po/zorvane.pot is not the sources' texts: cmake --build build --target pot"

mapfile -t languages < <(grep -E '^[a-zA-Z_@]+$' "$src/po/LINGUAS")
(( ${#languages[@]} > 0 )) || fail "po/LINGUAS names no language"
for language in "${languages[@]}"; do
  po="$src/po/$language.po"
  [[ -f $po ]] || fail "po/LINGUAS names $language, and there is no $language.po"
  msgfmt --check --statistics -o /dev/null "$po" 2>"$work/stats" || {
    cat "$work/stats" >&2
    fail "msgfmt --check rejects $language.po"
  }
  # msgcmp counts an untranslated or fuzzy entry as missing.
  msgcmp "$po" "$work/zorvane.pot" 2>"$work/missing" || {
    cat "$work/missing" >&2
    fail "$language.po lacks the texts above"
  }
  grep -qE '^[0-9]+ translated messages?\.$' "$work/stats" ||
    fail "$language.po: $(cat "$work/stats")"
done
echo "catalogs: ${languages[*]} translate every text, and msgfmt --check passes"
