# Checks the folder layers of the sources: no folder includes a header of a
# folder above it. Run as
#   cmake -DSOURCE_DIR=<tree> "-DLAYERS=<a,b;c;...>" -P CheckIncludeLayers.cmake
# LAYERS names the folders lowest layer first, one list entry per layer;
# folders joined by commas share a layer and may not include each other. A
# folder may include its own headers and those of the folders in lower
# layers. It reads every #include "folder/..." line of the folders' .h and
# .cpp files (subfolders included); includes of folders not in LAYERS are not
# judged.
foreach(var SOURCE_DIR LAYERS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckIncludeLayers: ${var} is not set")
  endif()
endforeach()

# <folder> -> layer index, as two parallel lists.
set(folders)
set(levels)
set(level 0)
foreach(layer IN LISTS LAYERS)
  string(REPLACE "," ";" members "${layer}")
  foreach(folder IN LISTS members)
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
      message(FATAL_ERROR "CheckIncludeLayers: no folder ${SOURCE_DIR}/${folder}")
    endif()
    list(APPEND folders "${folder}")
    list(APPEND levels ${level})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

set(failures)
set(checked 0)
foreach(folder IN LISTS folders)
  list(FIND folders "${folder}" at)
  list(GET levels ${at} own)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
    foreach(line IN LISTS includes)
      math(EXPR checked "${checked} + 1")
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*$" "\\1" target "${line}")
      if(target STREQUAL folder)
        continue()
      endif()
      list(FIND folders "${target}" to)
      if(to EQUAL -1)
        continue()
      endif()
      list(GET levels ${to} theirs)
      if(NOT theirs LESS own)
        string(STRIP "${line}" line)
        string(APPEND failures "  ${source}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

message(STATUS "${checked} includes of other folders checked")
if(failures)
  message(FATAL_ERROR "Includes of a folder in the same or a higher layer:\n${failures}")
endif()
