# Tests of the generated sounds and of the built-in pictures.
torvelin_add_test(soundgen_tests NEEDS_SOUNDS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/soundgen_test.cpp
  LIBS torvelin_soundgen_lib torvelin_core)

# The pictures need Qt; the core-only build has no torvelin_pictures.
if(TARGET torvelin_pictures)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  torvelin_add_test(pictures_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp
    LIBS torvelin_pictures Qt6::Gui)
endif()
