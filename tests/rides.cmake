# The recorder on a headless form and the trace tool reading ride files.
torvelin_add_test(ride_tests NEEDS_SOUNDS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ride_recorder_test.cpp
  LIBS torvelin_core)

# Ride files: the real program driven under a virtual X server records its session, and the trace
# tool run on the file ends where the program ended.
if(TARGET torvelin AND TARGET torvelin_tick_probe)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TORVELIN_RIDES_XCB REQUIRED IMPORTED_TARGET xcb)
  torvelin_add_window_test(ride_file_tests TIMEOUT 600
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ride_file_test.cpp ${CMAKE_CURRENT_LIST_DIR}/support/x_session_main.cpp
    LIBS Qt6::Core PkgConfig::TORVELIN_RIDES_XCB
    DEPENDS torvelin torvelin-trace torvelin_tick_probe
    DEFINITIONS TORVELIN_PROGRAM="$<TARGET_FILE:torvelin>"
                TORVELIN_TRACE="$<TARGET_FILE:torvelin-trace>"
                TORVELIN_TICK_PROBE="$<TARGET_FILE:torvelin_tick_probe>"
                TORVELIN_VERSION_TEXT="${PROJECT_VERSION}"
                TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")
endif()

# The replay viewer in its window: pictures of one tick reached two ways, its keys, its refusals.
if(TARGET torvelin_shell_lib)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  torvelin_add_window_test(replay_tests XCB TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_test.cpp
    LIBS torvelin_shell_lib Qt6::Test)
endif()

# The replay heard through a sound server of the test's own (the sound tests' rig).
if(TARGET torvelin)
  torvelin_add_window_test(replay_sound_tests TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_sound_test.cpp ${CMAKE_CURRENT_LIST_DIR}/support/x_session_main.cpp
    LIBS torvelin_sound_rig Qt6::Core PkgConfig::TORVELIN_RIDES_XCB
    DEPENDS torvelin
    DEFINITIONS TORVELIN_PROGRAM="$<TARGET_FILE:torvelin>" TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")
endif()
