# The rooms of src/ and the rooms each may include. The build links each room of the core with the
# rooms it may include (src/CMakeLists.txt), and the test `include_rooms` checks every include of
# src/, the shell's too, against the table:
#   cmake -DTORVELIN_SOURCE_ROOT=src -P src/rooms.cmake
# A room is a folder: src/shell's rooms are its subfolders, the tick's phases (app/phases) are a
# room of their own beside the form. Arrows run one way, from the shell down to the core and from
# the core's upper rooms down to the rules and the component layer; a room missing here, an
# include into a room not listed beside the includer, or an include not written from src/ stops
# the check with the file and the line.
cmake_minimum_required(VERSION 3.25)

set(rules sim world collision controls)
set(core platform ${rules} app app/phases audio lesson report ride)

set(allowed_platform "")
foreach(room ${rules})
  set(allowed_${room} ${rules})
endforeach()
set(allowed_app platform ${rules})
set(allowed_app/phases app platform ${rules})
set(allowed_audio platform)
set(allowed_lesson app app/phases platform ${rules})
set(allowed_report lesson app app/phases platform ${rules})
set(allowed_ride report lesson app app/phases platform ${rules})

set(allowed_shell/scene "")
set(allowed_shell/view ${core})
set(allowed_shell/input ${core})
set(allowed_shell/audio ${core})
set(allowed_shell/settings shell/input shell/ride ${core})
set(allowed_shell/window shell/view shell/scene shell/input ${core})
set(allowed_shell/ride shell/window shell/view shell/scene shell/input shell/audio ${core})
set(allowed_shell/report shell/ride ${allowed_shell/ride})
set(allowed_shell/lesson shell/ride ${allowed_shell/ride})
set(allowed_shell/learners shell/report shell/lesson ${allowed_shell/report})
set(allowed_shell/app shell/report shell/settings shell/lesson shell/learners ${allowed_shell/report})

# src/CMakeLists.txt reads the table above to link each room of the core with the rooms it may
# include; the check below is the test's.
if(TORVELIN_ROOMS_TABLE_ONLY)
  return()
endif()

function(room_of file out)
  string(REPLACE "/" ";" parts "${file}")
  list(GET parts 0 first)
  list(LENGTH parts depth)
  if(depth GREATER 2 AND (first STREQUAL "shell" OR file MATCHES "^app/phases/"))
    list(GET parts 1 second)
    set(${out} "${first}/${second}" PARENT_SCOPE)
  else()
    set(${out} "${first}" PARENT_SCOPE)
  endif()
endfunction()

if(NOT TORVELIN_SOURCE_ROOT)
  message(FATAL_ERROR "usage: cmake -DTORVELIN_SOURCE_ROOT=<src folder> -P rooms.cmake")
endif()
file(GLOB_RECURSE files RELATIVE ${TORVELIN_SOURCE_ROOT} ${TORVELIN_SOURCE_ROOT}/*.h
     ${TORVELIN_SOURCE_ROOT}/*.cpp)
set(faults "")
foreach(file IN LISTS files)
  room_of(${file} room)
  if(NOT DEFINED allowed_${room})
    list(APPEND faults "src/${file}: its room ${room} is not in src/rooms.cmake")
    continue()
  endif()
  file(STRINGS ${TORVELIN_SOURCE_ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    if(NOT EXISTS ${TORVELIN_SOURCE_ROOT}/${header})
      list(APPEND faults "src/${file}: #include \"${header}\" is not written from src/")
      continue()
    endif()
    room_of(${header} other)
    if(NOT other STREQUAL room AND NOT other IN_LIST allowed_${room})
      list(APPEND faults "src/${file}: includes ${header}, but ${room} may not include ${other}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files, every include within its room's arrows")
