# The real game ended at awkward moments and started against bad score files, on an Xvfb of
# its own. Labelled xvfb, not e2e, so that the sanitizer run takes it too: there a status of 0
# also means that LeakSanitizer found no leak. Uses the helpers of e2e.cmake and
# scores_e2e.cmake (score_probe is made there, after this file, whenever these exist).
find_program(ZV_XVFB Xvfb)
if(TARGET x11_close AND TARGET screen_probe AND ZV_XVFB)
  add_library(early_signal_shim MODULE ${CMAKE_CURRENT_LIST_DIR}/e2e/early_signal_shim.cpp)
  target_link_libraries(early_signal_shim PRIVATE ${CMAKE_DL_LIBS})
  add_executable(x11_key ${CMAKE_CURRENT_LIST_DIR}/e2e/x11_key.cpp)
  target_link_libraries(x11_key PRIVATE X11::X11)
  add_test(NAME ending_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/ending_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_close> $<TARGET_FILE:score_probe> ${CMAKE_BINARY_DIR}/e2e-ending
      $<TARGET_FILE:early_signal_shim> $<TARGET_FILE:x11_key>)
  set_tests_properties(ending_e2e PROPERTIES LABELS xvfb TIMEOUT 300
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# The display ended under the game, idle and during a click flood.
if(TARGET zorvane AND ZV_XVFB AND ZV_XDOTOOL)
  add_test(NAME display_loss_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/display_loss_e2e.sh $<TARGET_FILE:zorvane>
      ${CMAKE_BINARY_DIR}/e2e-display-loss)
  set_tests_properties(display_loss_e2e PROPERTIES LABELS xvfb TIMEOUT 300)
endif()

# No font to be found: one line says so, and the game runs on.
if(TARGET x11_close AND ZV_XVFB AND ZV_XDOTOOL)
  add_test(NAME no_font_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_font_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_close> ${PROJECT_SOURCE_DIR}/tests/toolkit/data/no-fonts.conf)
  set_tests_properties(no_font_e2e PROPERTIES LABELS xvfb TIMEOUT 60 SKIP_RETURN_CODE 77)
endif()

# Bursts of input through the X server and SDL: every press handled, memory given back, and a
# quit behind a flood prompt.
if(TARGET zorvane AND X11_FOUND AND ZV_XVFB AND ZV_XDOTOOL)
  add_executable(x11_burst ${CMAKE_CURRENT_LIST_DIR}/e2e/x11_burst.cpp)
  target_link_libraries(x11_burst PRIVATE X11::X11)
  add_test(NAME burst_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/burst_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_burst> ${CMAKE_BINARY_DIR}/e2e-burst)
  set_tests_properties(burst_e2e PROPERTIES LABELS e2e TIMEOUT 240)
  # Standard output that nobody reads never stops the game, nor its end.
  add_test(NAME stalled_output_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/stalled_output_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_burst> ${CMAKE_BINARY_DIR}/e2e-stalled-output)
  set_tests_properties(stalled_output_e2e PROPERTIES LABELS e2e TIMEOUT 240)
endif()

# Whatever holds a file or the display, the game starts, and a signal ends it within a second.
if(TARGET x11_close AND ZV_XVFB AND ZV_XDOTOOL)
  add_test(NAME hang_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/hang_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_close> ${CMAKE_BINARY_DIR}/e2e-hang)
  set_tests_properties(hang_e2e PROPERTIES LABELS xvfb TIMEOUT 240)
endif()
