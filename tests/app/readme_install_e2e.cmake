# The README's install and removal lines, run on a copy of the source into a home of their own.
find_program(ZV_READELF readelf)
if(TARGET x11_close AND ZV_READELF)
  add_test(NAME e2e_readme_install
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/readme_install_e2e.sh ${PROJECT_SOURCE_DIR}
      $<TARGET_FILE:x11_close>)
  set_tests_properties(e2e_readme_install PROPERTIES LABELS e2e TIMEOUT 900)
endif()
