# Sound from outside: the real program plays into a PulseAudio server of the test's own, and what
# it plays is recorded and compared with the key presses and with the recordings in sound/.
if(TARGET torvelin)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
  find_program(TORVELIN_PULSEAUDIO pulseaudio REQUIRED)
  find_program(TORVELIN_PAREC parec REQUIRED)
  # The rider reads a few pixels of the window straight from the X server.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TORVELIN_RIG_XCB REQUIRED IMPORTED_TARGET xcb)

  # The private server, the recorder and the analysis of what they recorded.
  add_library(torvelin_sound_rig STATIC
    ${CMAKE_CURRENT_LIST_DIR}/support/sound_rig.cpp ${CMAKE_CURRENT_LIST_DIR}/support/sound_rig.h)
  target_include_directories(torvelin_sound_rig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(torvelin_sound_rig PUBLIC torvelin_core Qt6::Core)
  target_link_libraries(torvelin_sound_rig PRIVATE PkgConfig::TORVELIN_RIG_XCB)

  # The analysis on made-up signals and on the program's own recordings (from the build folder).
  torvelin_add_test(sound_analysis_tests NEEDS_SOUNDS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_analysis_test.cpp
    LIBS torvelin_sound_rig)

  # A ride through every sound (about 65 s), the program held up twice at full throttle (30 s),
  # without a sound server and with one that dies and comes back: about 130 s in all. Alone on
  # the machine: a busy machine makes the output stream run dry, which is what the ride listens
  # for.
  torvelin_add_window_test(sound_ride_tests SERIAL TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_rig_test.cpp
    LIBS torvelin_sound_rig Qt6::Core
    DEPENDS torvelin
    DEFINITIONS TORVELIN_PROGRAM="$<TARGET_FILE:torvelin>" TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")
endif()
