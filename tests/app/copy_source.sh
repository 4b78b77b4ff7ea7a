# copy_source SRC DEST: the files of the source tree SRC into the folder DEST, as a player's
# copy of the source holds them: from a git work tree, its tracked and new files without what
# git ignores (build trees among them); otherwise all but .git and the build folders.
# Sourced by the tests that build the game from a copy as its README says.
copy_source() {
  local src=$1 dest=$2
  mkdir -p "$dest"
  if git -C "$src" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$src" && git ls-files -co --exclude-standard -z |
       while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
       tar --null -T - -cf -) | tar -C "$dest" -xf -
  else
    tar -C "$src" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$dest" -xf -
  fi
}
