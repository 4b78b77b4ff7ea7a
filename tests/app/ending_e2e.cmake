# The real game ended at awkward moments and started against bad score files, on an Xvfb of
# its own. Labelled xvfb, not e2e, so that the sanitizer run takes it too: there a status of 0
# also means that LeakSanitizer found no leak.
if(TARGET x11_close AND TARGET score_probe AND TARGET x11_key)
  add_test(NAME ending_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/ending_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_close> $<TARGET_FILE:score_probe> ${CMAKE_BINARY_DIR}/e2e-ending
      $<TARGET_FILE:early_signal_shim> $<TARGET_FILE:x11_key>)
  set_tests_properties(ending_e2e PROPERTIES LABELS xvfb TIMEOUT 300
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
