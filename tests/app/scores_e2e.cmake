# The real game under Xvfb: a game played to its end, a name saved, and the table read back
# from its file by a second run.
if(TARGET x11_close AND TARGET screen_probe)
  add_test(NAME e2e_scores
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scores_e2e.sh $<TARGET_FILE:zorvane> $<TARGET_FILE:x11_close>
      $<TARGET_FILE:screen_probe> $<TARGET_FILE:score_probe> ${CMAKE_BINARY_DIR}/e2e-scores)
  set_tests_properties(e2e_scores PROPERTIES LABELS e2e TIMEOUT 300)
endif()
