# Every C++ file of the project in the house style of .clang-format:
#   cmake -DCLANG_FORMAT=clang-format -DROOT=. -P tests/source_format.cmake
# Prints each file that clang-format would change and what it would change; `clang-format -i FILE`
# mends it.
cmake_minimum_required(VERSION 3.25)
set(files "")
foreach(folder src tests tools bench fuzz assets)
  file(GLOB_RECURSE found ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  list(APPEND files ${found})
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run -Werror ${files}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "some files are not in the house style (above); clang-format -i mends them")
endif()
