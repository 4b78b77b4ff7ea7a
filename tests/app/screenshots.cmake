# The README's screenshot maker plays its game to the end on the headless display; it fails on
# any step that does not go as the game should.
if(TARGET make_screenshots)
  add_test(NAME screenshots COMMAND make_screenshots ${CMAKE_BINARY_DIR}/screenshots)
  set_tests_properties(screenshots PROPERTIES LABELS threaded TIMEOUT 120)
endif()
# And in a language, the tests' own catalog in five scripts: the menus opened and the name entry.
if(TARGET make_screenshots AND TARGET test_catalogs)
  add_test(NAME screenshots_in_a_language
    COMMAND make_screenshots ${CMAKE_BINARY_DIR}/screenshots xx ${ZV_TEST_CATALOG_DIR})
  set_tests_properties(screenshots_in_a_language PROPERTIES LABELS threaded TIMEOUT 120)
endif()
