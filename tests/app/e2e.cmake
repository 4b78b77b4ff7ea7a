# The real game under Xvfb, driven by xdotool: window, board, a move, and the close box; the
# same at a scale of 2.
find_package(X11)
find_program(ZV_XVFB Xvfb)
find_program(ZV_XDOTOOL xdotool)
find_program(ZV_XWININFO xwininfo)
find_program(ZV_IMPORT import)
if(TARGET zorvane AND X11_FOUND AND ZV_XVFB AND ZV_XDOTOOL AND ZV_XWININFO AND ZV_IMPORT)
  add_executable(x11_close ${CMAKE_CURRENT_LIST_DIR}/e2e/x11_close.cpp)
  target_link_libraries(x11_close PRIVATE X11::X11)
  add_executable(screen_probe ${CMAKE_CURRENT_LIST_DIR}/e2e/screen_probe.cpp)
  target_link_libraries(screen_probe PRIVATE zorvane_engine zorvane_toolkit)
  add_test(NAME e2e_play
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e_play.sh $<TARGET_FILE:zorvane> $<TARGET_FILE:x11_close>
      $<TARGET_FILE:screen_probe> ${CMAKE_BINARY_DIR}/e2e)
  add_test(NAME e2e_hidpi
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e_hidpi.sh $<TARGET_FILE:zorvane> $<TARGET_FILE:x11_close>
      $<TARGET_FILE:screen_probe> ${CMAKE_BINARY_DIR}/e2e_hidpi)
  add_executable(icon_probe ${CMAKE_CURRENT_LIST_DIR}/e2e/icon_probe.cpp)
  target_link_libraries(icon_probe PRIVATE zorvane_toolkit X11::X11)
  # Each starts an Xvfb of its own (tests/x_session.sh), so they run beside anything.
  set_tests_properties(e2e_play e2e_hidpi PROPERTIES LABELS e2e TIMEOUT 300)
else()
  message(STATUS "e2e tests skipped: they need Xvfb, xdotool, xwininfo, import and Xlib")
endif()
