torvelin_add_test(driving_tests NEEDS_SOUNDS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/speed_test.cpp ${CMAKE_CURRENT_LIST_DIR}/steering_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/key_handler_test.cpp
  LIBS torvelin_core)
