# The real game under Xvfb, driven by xdotool: window, board, moves, Ctrl+U and the close box.
if(TARGET x11_close AND TARGET screen_probe)
  add_test(NAME e2e_play
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/play_e2e.sh $<TARGET_FILE:zorvane> $<TARGET_FILE:x11_close>
      $<TARGET_FILE:screen_probe> ${CMAKE_BINARY_DIR}/e2e)
  # Each starts an Xvfb of its own (tests/x_session.sh), so they run beside anything.
  set_tests_properties(e2e_play PROPERTIES LABELS e2e TIMEOUT 300)
endif()
