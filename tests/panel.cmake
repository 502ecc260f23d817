# Lamps, turn signals, engine sound, cameras, sky and the panel instruments.
torvelin_add_test(panel_tests NEEDS_SOUNDS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lamps_test.cpp ${CMAKE_CURRENT_LIST_DIR}/instruments_test.cpp
  LIBS torvelin_core)
# The engine-sound tests read the lengths of the generated recordings.
