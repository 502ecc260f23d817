# Lessons: the lesson files and their refusals, each lesson ridden through the script session, the
# points, the attentive rider's ghost of each hazard, and the engine doing nothing without a
# lesson. The tests read the build folder's copy of the lesson files, and the report's JSON with
# the reader the lessons use; the wet road a lesson may set.
find_package(nlohmann_json 3 REQUIRED)
torvelin_add_test(lesson_tests NEEDS_SOUNDS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lesson_test.cpp ${CMAKE_CURRENT_LIST_DIR}/lesson_edges_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lesson_sight_test.cpp ${CMAKE_CURRENT_LIST_DIR}/course_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/attentive_rider_test.cpp ${CMAKE_CURRENT_LIST_DIR}/wet_road_test.cpp
  LIBS torvelin_core nlohmann_json::nlohmann_json
  NEEDS torvelin_lessons)
target_compile_definitions(lesson_tests PRIVATE TORVELIN_LESSONS_DIR="${CMAKE_BINARY_DIR}/lessons"
  TORVELIN_LESSON_PATHS_DIR="${CMAKE_CURRENT_LIST_DIR}/lessons")

# The lessons' list with more lessons than the window holds, skipped files and markup in a
# lesson's texts, in the real window.
if(TARGET torvelin_shell_lib)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Network)
  torvelin_add_window_test(lesson_list_window_tests XCB TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/lesson_list_window_test.cpp
    LIBS torvelin_shell_lib Qt6::Test Qt6::Network
    DEPENDS torvelin_lessons)
endif()

# The learners in the real window: the start screen's line, the choice, each learner's folder.
if(TARGET torvelin_shell_lib)
  torvelin_add_window_test(learners_window_tests XCB TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/learners_window_test.cpp
    LIBS torvelin_shell_lib Qt6::Test
    DEPENDS torvelin_lessons)
endif()
