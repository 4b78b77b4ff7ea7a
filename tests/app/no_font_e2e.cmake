# No font to be found: one line says so, and the game runs on.
if(TARGET x11_close AND ZV_XVFB AND ZV_XDOTOOL)
  add_test(NAME no_font_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_font_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_close> ${PROJECT_SOURCE_DIR}/tests/toolkit/data/no-fonts.conf)
  set_tests_properties(no_font_e2e PROPERTIES LABELS xvfb TIMEOUT 60 SKIP_RETURN_CODE 77)
endif()
