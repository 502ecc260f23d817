# The ride report's judge, against scripted drives of the headless form, and the drive log that
# keeps each drive's report.
torvelin_add_test(report_tests NEEDS_SOUNDS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/judge_test.cpp ${CMAKE_CURRENT_LIST_DIR}/judge_edges_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ride_again_test.cpp ${CMAKE_CURRENT_LIST_DIR}/drive_log_test.cpp
  LIBS torvelin_core)
