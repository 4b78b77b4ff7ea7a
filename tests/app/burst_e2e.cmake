# Bursts of input through the X server and SDL: every press handled, memory given back, and a
# quit behind a flood prompt.
if(TARGET x11_burst)
  # The pointer at the screen's centre is inside the window on the small screen, outside it on
  # the large one.
  add_test(NAME burst_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/burst_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_burst> ${CMAKE_BINARY_DIR}/e2e-burst)
  add_test(NAME burst_e2e_large_screen
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/burst_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_burst> ${CMAKE_BINARY_DIR}/e2e-burst-large 1920x1080x24)
  set_tests_properties(burst_e2e burst_e2e_large_screen PROPERTIES LABELS e2e TIMEOUT 240)
endif()
