# Reading versions from debian/changelog, the one place they are kept: the build's own version
# and the software centre's release history both read its entries through these.

# Sets `out` to the version of a changelog entry's first line ("zorvane (1.0-1) unstable; ..."),
# or to "" when `line` is no such line.
function(zv_changelog_entry_version line out)
  if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\)")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Sets `out` to the game's version within a package version: Debian's own revision, after the
# last hyphen, is the package's, not the game's.
function(zv_upstream_version version out)
  string(REGEX REPLACE "-[^-]*$" "" upstream "${version}")
  set(${out} "${upstream}" PARENT_SCOPE)
endfunction()
