# The real game under Xvfb played with keys alone, to a name saved and a new deal.
if(TARGET screen_probe AND TARGET score_probe)
  add_test(NAME e2e_keys
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/keys_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:screen_probe> $<TARGET_FILE:score_probe> ${CMAKE_BINARY_DIR}/e2e-keys)
  set_tests_properties(e2e_keys PROPERTIES LABELS e2e TIMEOUT 300)
endif()
