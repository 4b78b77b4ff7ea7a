# The Debian package built, checked and played as a player installs it, on an X display of its
# own. Skipped when the packaging tools are missing.
if(TARGET x11_close AND TARGET screen_probe AND TARGET score_probe)
  add_test(NAME e2e_package
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_e2e.sh ${PROJECT_SOURCE_DIR}
      $<TARGET_FILE:x11_close> $<TARGET_FILE:screen_probe> $<TARGET_FILE:score_probe>
      ${CMAKE_BINARY_DIR}/e2e-package)
  set_tests_properties(e2e_package PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
