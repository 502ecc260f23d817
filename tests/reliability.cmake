# Reliability: a long random ride over every key the keyboard can send, checked after every step
# (TORVELIN_SEED and TORVELIN_STEPS replay or lengthen it), and day-long scripted rides.
torvelin_add_test(random_ride_tests NEEDS_SOUNDS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/random_ride_test.cpp
  LIBS torvelin_core)

# A day of ticks per ride takes about four seconds a ride in an optimised build, ten times that
# under the sanitizers; there the suite rides a tenth of the day (docs/long-rides.md has the
# command for the whole day and its last results).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(TORVELIN_RIDE_TICKS_DEFAULT 86400)
else()
  set(TORVELIN_RIDE_TICKS_DEFAULT 864000)
endif()
set(TORVELIN_RIDE_TICKS ${TORVELIN_RIDE_TICKS_DEFAULT} CACHE STRING
    "Ticks of each long ride in the test suite (864000 is a day)")
add_executable(long_ride_tests ${CMAKE_CURRENT_LIST_DIR}/long_ride_test.cpp)
target_link_libraries(long_ride_tests PRIVATE torvelin_core GTest::gtest GTest::gtest_main)
torvelin_test_needs(long_ride_tests SOUNDS)
gtest_discover_tests(long_ride_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS long-ride ENVIRONMENT "TORVELIN_RIDE_TICKS=${TORVELIN_RIDE_TICKS}")

# The real program from outside: start-up faults and a key storm, each under its own virtual X
# server, one at a time.
if(TARGET torvelin)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
  # The fault matrix holds a connection to its X server for the whole run (see its main()).
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TORVELIN_FAULTS_XCB REQUIRED IMPORTED_TARGET xcb)
  torvelin_add_window_test(startup_fault_tests SERIAL TIMEOUT 600
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_faults_test.cpp ${CMAKE_CURRENT_LIST_DIR}/support/x_session_main.cpp
    LIBS Qt6::Core PkgConfig::TORVELIN_FAULTS_XCB
    DEPENDS torvelin
    DEFINITIONS TORVELIN_PROGRAM="$<TARGET_FILE:torvelin>" TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")

  # `torvelin` with an observer that writes the time of every tick to standard error.
  add_executable(torvelin_tick_probe ${CMAKE_CURRENT_LIST_DIR}/key_storm_probe.cpp)
  target_link_libraries(torvelin_tick_probe PRIVATE torvelin_shell_lib)
  torvelin_test_needs(torvelin_tick_probe SOUNDS)

  # 30 s of 1,000 key presses a second; alone on the machine, as it judges the tick's rhythm.
  torvelin_add_window_test(key_storm_tests SERIAL TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_storm_test.cpp
    LIBS Qt6::Core
    DEPENDS torvelin_tick_probe
    DEFINITIONS TORVELIN_TICK_PROBE="$<TARGET_FILE:torvelin_tick_probe>" TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")
endif()
add_test(NAME mutate_script_tests COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/mutate_script_test.sh ${CMAKE_SOURCE_DIR})

# Reading what stands under a file's name: FIFOs, devices, sockets and folders refused at once.
torvelin_add_test(regular_file_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/regular_file_test.cpp
  LIBS torvelin_core)

# Files of every kind where lessons and rides are read, figures past what the engine holds, a ride
# naming its lesson's content, and the ride file on a full disk (a tmpfs of the test's own).
torvelin_add_test(hostile_files_tests NEEDS_SOUNDS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_files_test.cpp
  LIBS torvelin_core
  NEEDS torvelin_lessons torvelin-trace)
target_compile_definitions(hostile_files_tests PRIVATE
  TORVELIN_LESSONS_DIR="${CMAKE_BINARY_DIR}/lessons"
  TORVELIN_TRACE="$<TARGET_FILE:torvelin-trace>"
  TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")
