# The fuzz corpus kept in the repo replays on every test run, with whatever compiler builds it.
add_executable(trace_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp
                                 ${CMAKE_SOURCE_DIR}/fuzz/trace_reader_fuzz.cpp)
target_link_libraries(trace_fuzz_replay PRIVATE torvelin_core)
torvelin_test_needs(trace_fuzz_replay SOUNDS)
file(GLOB TORVELIN_FUZZ_CORPUS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/corpus/*)
add_test(NAME TraceFuzzCorpus.ReplaysWithoutCrash
         COMMAND trace_fuzz_replay ${TORVELIN_FUZZ_CORPUS}
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
