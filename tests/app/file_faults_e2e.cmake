# The real game against faults of its score file, on an Xvfb of its own: links in its place,
# writes cut short, a full disk. Labelled xvfb like ending_e2e, so that the sanitizer run takes
# it too.
if(TARGET x11_close AND TARGET score_probe)
  add_library(short_write_shim MODULE ${CMAKE_CURRENT_LIST_DIR}/e2e/short_write_shim.cpp)
  target_link_libraries(short_write_shim PRIVATE ${CMAKE_DL_LIBS})
  add_test(NAME file_faults_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/file_faults_e2e.sh $<TARGET_FILE:zorvane>
      $<TARGET_FILE:x11_close> $<TARGET_FILE:score_probe> $<TARGET_FILE:short_write_shim>
      ${CMAKE_BINARY_DIR}/e2e-file-faults)
  set_tests_properties(file_faults_e2e PROPERTIES LABELS xvfb TIMEOUT 300
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
