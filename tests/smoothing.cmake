# The glide between ticks, the frame statistics and their options: plain C++, no display.
if(TARGET torvelin_shell_lib)
  torvelin_add_test(smoothing_tests
    SOURCES smoothing_test.cpp
    LIBS torvelin_view_logic torvelin_shell_lib)
endif()

# The glide in the real window. Alone on the machine: the frames it judges come fewer and later
# when the long rides share the two cores.
if(TARGET torvelin_shell_lib)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  torvelin_add_window_test(smoothing_window_tests XCB SERIAL TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/smoothing_window_test.cpp
    LIBS torvelin_shell_lib Qt6::Test)
endif()
