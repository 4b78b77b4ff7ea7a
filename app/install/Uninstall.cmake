# The uninstall target: takes away what the last cmake --install of this build tree put in
# place (install_manifest.txt), then the folders that its installs made (install_folders.txt,
# from InstallFolders.cmake), deepest first, each only once it is empty. Whatever else is in
# them, as the high-score file the game writes into its folder, stays, and so does its folder.
# Usage: cmake -DMANIFEST=FILE -DFOLDERS=FILE -P Uninstall.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to remove: no ${MANIFEST}; run cmake --install first")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()

set(folders "")
if(EXISTS "${FOLDERS}")
  file(STRINGS "${FOLDERS}" folders)
endif()
# A folder's path sorts after its parent's, so descending order takes children first.
list(SORT folders ORDER DESCENDING)
set(kept "")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    # rmdir takes away empty folders only.
    execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0)
      message(STATUS "Removing: ${folder}/")
    else()
      list(APPEND kept "${folder}")
    endif()
  endif()
endforeach()
# What stays is still the installs' own, for a later install to keep and a later uninstall
# to try again.
list(SORT kept)
list(JOIN kept "\n" lines)
if(kept)
  string(APPEND lines "\n")
endif()
file(WRITE "${FOLDERS}" "${lines}")
