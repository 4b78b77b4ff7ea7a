# The display ended under the game, idle and during a click flood.
if(TARGET zorvane AND ZV_XVFB AND ZV_XDOTOOL)
  add_test(NAME display_loss_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/display_loss_e2e.sh $<TARGET_FILE:zorvane>
      ${CMAKE_BINARY_DIR}/e2e-display-loss)
  set_tests_properties(display_loss_e2e PROPERTIES LABELS xvfb TIMEOUT 300)
endif()
