# Whatever holds a file or the display, the game starts, and a signal ends it within a second.
if(TARGET x11_close AND ZV_XVFB AND ZV_XDOTOOL)
  add_test(NAME hang_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/hang_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_close> ${CMAKE_BINARY_DIR}/e2e-hang)
  set_tests_properties(hang_e2e PROPERTIES LABELS xvfb TIMEOUT 240)
endif()
