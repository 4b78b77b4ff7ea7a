# The README's screenshot maker plays its game to the end on the headless display; it fails on
# any step that does not go as the game should.
if(TARGET make_screenshots)
  add_test(NAME screenshots COMMAND make_screenshots ${CMAKE_BINARY_DIR}/screenshots)
  set_tests_properties(screenshots PROPERTIES LABELS threaded TIMEOUT 120)
endif()
