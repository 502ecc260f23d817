# Tests of the Qt shell. The render tests open real windows: each runs under its own virtual X
# server (xvfb-run) with the xcb platform, because the offscreen platform draws no 3-D. They are
# plain add_test entries so that nothing has to start a window outside the X server.
if(TARGET torvelin_shell_lib)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  find_program(TORVELIN_XVFB_RUN xvfb-run REQUIRED)
  set(TORVELIN_XVFB ${TORVELIN_XVFB_RUN} -a -s "-screen 0 1280x1024x24")

  # Parts of the shell that need no window: options, keys, the frame mapping, needles, sound.
  add_executable(shell_unit_tests ${CMAKE_CURRENT_LIST_DIR}/shell_unit_test.cpp)
  target_link_libraries(shell_unit_tests PRIVATE torvelin_shell_lib Qt6::Test GTest::gtest)
  add_dependencies(shell_unit_tests torvelin_sounds)
  add_test(NAME shell_unit_tests COMMAND shell_unit_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(shell_unit_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

  # The window itself, drawn and read back.
  add_executable(shell_render_tests ${CMAKE_CURRENT_LIST_DIR}/shell_render_test.cpp)
  target_link_libraries(shell_render_tests PRIVATE torvelin_shell_lib Qt6::Test GTest::gtest)
  add_dependencies(shell_render_tests torvelin_sounds)
  add_test(NAME shell_render_tests
           COMMAND ${TORVELIN_XVFB} env QT_QPA_PLATFORM=xcb $<TARGET_FILE:shell_render_tests>
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # Parallel xvfb-run -a can pick the same display number; one virtual X server at a time.
  # Frame timing and picture settling suffer when the long rides share the two cores: alone.
  set_tests_properties(shell_render_tests PROPERTIES TIMEOUT 300 RESOURCE_LOCK xvfb RUN_SERIAL TRUE)

  # The real program started as a user starts it.
  add_executable(shell_program_tests ${CMAKE_CURRENT_LIST_DIR}/shell_program_test.cpp)
  target_link_libraries(shell_program_tests PRIVATE Qt6::Core GTest::gtest)
  target_compile_definitions(shell_program_tests PRIVATE
    TORVELIN_PROGRAM="$<TARGET_FILE:torvelin>" TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(shell_program_tests torvelin torvelin_sounds)
  add_test(NAME shell_program_tests
           COMMAND ${TORVELIN_XVFB} $<TARGET_FILE:shell_program_tests>
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(shell_program_tests PROPERTIES TIMEOUT 300 RESOURCE_LOCK xvfb)
endif()

# The painted building faces: plain pictures, no window (fonts need the GUI application).
if(TARGET torvelin_shell_lib)
  add_executable(facade_texture_tests ${CMAKE_CURRENT_LIST_DIR}/facade_texture_test.cpp)
  target_link_libraries(facade_texture_tests PRIVATE torvelin_shell_lib GTest::gtest)
  add_test(NAME facade_texture_tests COMMAND facade_texture_tests)
  set_tests_properties(facade_texture_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
