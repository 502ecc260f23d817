# The gamepad's arithmetic and its walk of the levers (core only), and a drive with SDL's virtual
# pad through the program's SDL layer (with the program).
torvelin_add_test(gamepad_tests NEEDS_SOUNDS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gamepad_test.cpp
  LIBS torvelin_core)

if(TARGET torvelin_gamepad)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2_FOR_TESTS REQUIRED IMPORTED_TARGET sdl2)
  torvelin_add_test(gamepad_sdl_tests NEEDS_SOUNDS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/gamepad_sdl_test.cpp
    LIBS torvelin_gamepad PkgConfig::SDL2_FOR_TESTS)
endif()
