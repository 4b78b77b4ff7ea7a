# The real game started where there is no display.
if(TARGET zorvane)
  add_test(NAME no_display
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_display.sh $<TARGET_FILE:zorvane>)
endif()
