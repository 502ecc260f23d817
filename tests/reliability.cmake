# Reliability: a long random ride over every key the keyboard can send, checked after every step
# (TORVELIN_SEED and TORVELIN_STEPS replay or lengthen it), and day-long scripted rides.
torvelin_add_test(random_ride_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/random_ride_test.cpp
  LIBS torvelin_core)
add_dependencies(random_ride_tests torvelin_sounds)
