# Standard output that nobody reads never stops the game, nor its end.
if(TARGET x11_burst)
  add_test(NAME stalled_output_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/stalled_output_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_burst> ${CMAKE_BINARY_DIR}/e2e-stalled-output)
  set_tests_properties(stalled_output_e2e PROPERTIES LABELS e2e TIMEOUT 240)
endif()
