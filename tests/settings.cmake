# The settings kept between runs and the settings box (offscreen: no window is drawn).
if(TARGET torvelin_shell_lib)
  add_executable(settings_tests ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp)
  target_link_libraries(settings_tests PRIVATE torvelin_shell_lib GTest::gtest)
  add_test(NAME settings_tests COMMAND settings_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(settings_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# The records the window program keeps (reports, the lessons' bests, the settings) on a small full
# disk (a tmpfs mounted in a child's own mount namespace; skipped where none can be mounted),
# damaged, and as names that are no regular file.
if(TARGET torvelin_shell_lib)
  add_executable(records_tests ${CMAKE_CURRENT_LIST_DIR}/records_test.cpp)
  target_link_libraries(records_tests PRIVATE torvelin_shell_lib GTest::gtest)
  add_test(NAME records_tests COMMAND records_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(records_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# The learners' list in the data folder: names that are no paths, a damaged list, a FIFO.
if(TARGET torvelin_shell_lib)
  add_executable(learners_tests ${CMAKE_CURRENT_LIST_DIR}/learners_test.cpp)
  target_link_libraries(learners_tests PRIVATE torvelin_shell_lib GTest::gtest)
  add_test(NAME learners_tests COMMAND learners_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(learners_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
