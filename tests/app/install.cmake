# cmake --install into a fresh prefix, then the installed game started through its launcher.
find_program(ZV_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOT ZV_DESKTOP_FILE_VALIDATE)
  set(ZV_DESKTOP_FILE_VALIDATE "")
endif()
if(TARGET x11_close AND TARGET icon_probe AND TARGET icons)
  add_test(NAME install
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
      $<TARGET_FILE:x11_close> $<TARGET_FILE:icon_probe> ${ZV_DESKTOP_FILE_VALIDATE})
  set_tests_properties(install PROPERTIES LABELS e2e TIMEOUT 300)
endif()
