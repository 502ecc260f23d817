# The glide between ticks, the frame statistics and their options: plain C++, no display.
if(TARGET torvelin_shell_lib)
  torvelin_add_test(smoothing_tests
    SOURCES smoothing_test.cpp
    LIBS torvelin_view_logic torvelin_shell_lib)
endif()

# The glide in the real window: a virtual X server with the xcb platform, one at a time (parallel
# xvfb-run -a can pick the same display number).
if(TARGET torvelin_shell_lib)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  find_program(TORVELIN_XVFB_RUN xvfb-run REQUIRED)
  add_executable(smoothing_window_tests ${CMAKE_CURRENT_LIST_DIR}/smoothing_window_test.cpp)
  target_link_libraries(smoothing_window_tests PRIVATE torvelin_shell_lib Qt6::Test GTest::gtest)
  add_dependencies(smoothing_window_tests torvelin_sounds)
  add_test(NAME smoothing_window_tests
           COMMAND ${TORVELIN_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                   env QT_QPA_PLATFORM=xcb $<TARGET_FILE:smoothing_window_tests>
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(smoothing_window_tests PROPERTIES TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()
