# A FIFO among fontconfig's own files: the window comes after a bounded wait, and ends.
if(TARGET x11_close AND ZV_XVFB AND ZV_XDOTOOL)
  foreach(place user_conf dot_fonts_conf conf_d cache)
    add_test(NAME fontconfig_fifo_e2e.${place}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fontconfig_fifo_e2e.sh ${place} $<TARGET_FILE:zorvane>
        $<TARGET_FILE:x11_close> ${CMAKE_BINARY_DIR}/e2e-fontconfig-fifo-${place})
    set_tests_properties(fontconfig_fifo_e2e.${place} PROPERTIES LABELS xvfb TIMEOUT 120
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-fontconfig-held.supp:print_suppressions=0")
  endforeach()
endif()
