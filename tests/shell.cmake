# Tests of the Qt shell. The render tests open real windows: each runs under its own virtual X
# server (torvelin_add_window_test).
if(TARGET torvelin_shell_lib)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)

  # Parts of the shell that need no window: options, keys, the frame mapping, needles, sound.
  add_executable(shell_unit_tests ${CMAKE_CURRENT_LIST_DIR}/shell_unit_test.cpp)
  target_link_libraries(shell_unit_tests PRIVATE torvelin_shell_lib Qt6::Test GTest::gtest)
  torvelin_test_needs(shell_unit_tests SOUNDS)
  add_test(NAME shell_unit_tests COMMAND shell_unit_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(shell_unit_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

  # The window itself, drawn and read back. Frame timing and picture settling suffer when the
  # long rides share the two cores: alone.
  torvelin_add_window_test(shell_render_tests XCB SERIAL TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_render_test.cpp
    LIBS torvelin_shell_lib Qt6::Test)

  # The real program started as a user starts it.
  torvelin_add_window_test(shell_program_tests TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_program_test.cpp
    LIBS Qt6::Core
    DEPENDS torvelin
    DEFINITIONS TORVELIN_PROGRAM="$<TARGET_FILE:torvelin>" TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")

  # The painted building faces: plain pictures, no window (fonts need the GUI application).
  add_executable(facade_texture_tests ${CMAKE_CURRENT_LIST_DIR}/facade_texture_test.cpp)
  target_link_libraries(facade_texture_tests PRIVATE torvelin_shell_lib GTest::gtest)
  add_test(NAME facade_texture_tests COMMAND facade_texture_tests)
  set_tests_properties(facade_texture_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# The report card the program prints from a ride file, without a display, read back with poppler's
# pdftotext and pdfinfo.
if(TARGET torvelin_shell_lib)
  torvelin_add_test(report_card_tests NEEDS_SOUNDS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_card_test.cpp
    LIBS torvelin_view_logic Qt6::Core
    NEEDS torvelin torvelin-trace torvelin_lessons)
  target_compile_definitions(report_card_tests PRIVATE TORVELIN_PROGRAM="$<TARGET_FILE:torvelin>"
    TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")
endif()

# The learners' record as CSV, read back with Python's csv module, and `torvelin --export-csv`
# (a full disk on a tmpfs in a namespace of its own; skipped where none can be mounted).
if(TARGET torvelin_shell_lib)
  torvelin_add_test(record_csv_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_csv_test.cpp
    LIBS torvelin_shell_lib Qt6::Core
    NEEDS torvelin)
  target_compile_definitions(record_csv_tests PRIVATE TORVELIN_PROGRAM="$<TARGET_FILE:torvelin>")
endif()

# The hazard lessons in the real window: the list, the brief, the actors, the hazard's report.
if(TARGET torvelin_shell_lib)
  torvelin_add_window_test(lesson_window_tests XCB TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/lesson_window_test.cpp
    LIBS torvelin_shell_lib Qt6::Test
    DEPENDS torvelin_lessons)
endif()

# The ride report: its files, what its views list, and the views in the real window.
if(TARGET torvelin_shell_lib)
  torvelin_add_window_test(report_view_tests XCB TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_view_test.cpp ${CMAKE_CURRENT_LIST_DIR}/progress_test.cpp
    LIBS torvelin_shell_lib Qt6::Test)
endif()
