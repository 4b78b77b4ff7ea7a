# The real game under Xvfb at a scale of 2: twice the size, crisp, and presses at a cell's edges.
if(TARGET x11_close AND TARGET screen_probe)
  add_test(NAME e2e_hidpi
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/hidpi_e2e.sh $<TARGET_FILE:zorvane> $<TARGET_FILE:x11_close>
      $<TARGET_FILE:screen_probe> ${CMAKE_BINARY_DIR}/e2e_hidpi)
  set_tests_properties(e2e_hidpi PROPERTIES LABELS e2e TIMEOUT 300)
endif()
