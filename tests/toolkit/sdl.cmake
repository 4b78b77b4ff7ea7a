# The SDL backend against a real X server: Xvfb runs it, xdotool types and clicks, Xlib reads back.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZV_X11 IMPORTED_TARGET x11)
find_program(ZV_XVFB Xvfb)
find_program(ZV_XDOTOOL xdotool)
if(ZV_X11_FOUND AND ZV_XVFB AND ZV_XDOTOOL)
  add_executable(sdl_tests ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlBackend_test.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/sdl/XAtomPrefetch_test.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/sdl/XDisplayProbe.cpp)
  target_link_libraries(sdl_tests PRIVATE zorvane_toolkit PkgConfig::ZV_X11 GTest::gtest GTest::gtest_main)
  add_test(NAME sdl_backend_on_xvfb
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/x_session.sh 1024x768x24 $<TARGET_FILE:sdl_tests>)
  # The same on a 16-bit screen, where frames go through SDL's pixel conversion.
  add_test(NAME sdl_backend_on_xvfb_16bit
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/x_session.sh 1024x768x16 $<TARGET_FILE:sdl_tests>
                   --gtest_filter=*OtherVisuals*)
  # Each on an Xvfb of its own (tests/x_session.sh), so they run beside anything.
  set_tests_properties(sdl_backend_on_xvfb sdl_backend_on_xvfb_16bit PROPERTIES
                       LABELS e2e TIMEOUT 300)
else()
  message(WARNING "Xvfb, xdotool or libX11 missing: the SDL window test is not built "
                  "(scripts/install-deps --test installs them)")
endif()
