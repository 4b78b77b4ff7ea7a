# Bursts of input through the X server and SDL: every press handled, memory given back, and a
# quit behind a flood prompt.
if(TARGET x11_burst)
  add_test(NAME burst_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/burst_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_burst> ${CMAKE_BINARY_DIR}/e2e-burst)
  set_tests_properties(burst_e2e PROPERTIES LABELS e2e TIMEOUT 240)
endif()
