# Every C++ file of src/ and tools/ that the build compiles, through clang-tidy with the checks of
# .clang-tidy (where any finding is an error), from the build's compile_commands.json:
#   cmake -DRUN_CLANG_TIDY=run-clang-tidy -DCLANG_TIDY=clang-tidy -DBUILD=build/default -DROOT=. \
#         -P tests/tidy.cmake
# Without clang-tidy the check says so and the test counts as skipped.
cmake_minimum_required(VERSION 3.25)
if(NOT RUN_CLANG_TIDY OR NOT CLANG_TIDY)
  message("clang-tidy or run-clang-tidy not found: the sources are not checked")
  return()
endif()
get_filename_component(root ${ROOT} ABSOLUTE)
# run-clang-tidy takes the files as regular expressions over their full paths.
string(REGEX REPLACE "([][.+*?^$(){}|\\\\])" "\\\\\\1" root "${root}")
execute_process(COMMAND ${RUN_CLANG_TIDY} -clang-tidy-binary ${CLANG_TIDY} -p ${BUILD} -quiet
                        "^${root}/(src|tools)/"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "clang-tidy has findings (above): mend each, or answer it with a NOLINT and "
                      "its reason")
endif()
