# Checks the folder layers of the sources: no folder includes a header of a
# folder above it. Run as
#   cmake -DSOURCE_DIR=<tree> "-DLAYERS=<a,b;c;...>" -P CheckIncludeLayers.cmake
# LAYERS names the folders lowest layer first, one list entry per layer;
# folders joined by commas share a layer and may not include each other. A
# folder may include its own headers and those of the folders in lower
# layers. It reads every #include "..." and #include <...> line of the
# folders' .h and .cpp files (subfolders included) and the <header> entries
# of their .ui files. Each path is resolved as the compiler does and made
# plain before it is judged: "./" and "../" from the including file's own
# folder, another quoted path there first where it exists, anything else
# from the tree's top ("folder/../other/x.h" is other/). Includes of folders
# not in LAYERS, and of nothing in the tree, are not judged.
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

# The included file as a path in the tree ("" outside it). quoted: the
# compiler looks in the including file's own folder first.
function(resolve_include out source path quoted)
  get_filename_component(dir "${SOURCE_DIR}/${source}" DIRECTORY)
  set(base "${SOURCE_DIR}")
  if(quoted AND (path MATCHES "^\\.\\.?/" OR EXISTS "${dir}/${path}"))
    set(base "${dir}")
  endif()
  get_filename_component(full "${base}/${path}" ABSOLUTE)
  file(RELATIVE_PATH plain "${SOURCE_DIR}" "${full}")
  if(plain MATCHES "^\\.\\./" OR plain STREQUAL "..")
    set(plain "")
  endif()
  set(${out} "${plain}" PARENT_SCOPE)
endfunction()

set(failures)
set(checked 0)
set(include_line "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]+\"|<[^>]+>)")
set(header_entry "<header[^>]*>[^<]+</header>")
foreach(folder IN LISTS folders)
  list(FIND folders "${folder}" at)
  list(GET levels ${at} own)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h"
       "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.ui")
  foreach(source IN LISTS sources)
    # Per include: the line as written, the path, and whether it was quoted.
    set(written_lines)
    set(paths)
    set(quoted_paths)
    if(source MATCHES "\\.ui$")
      file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "${header_entry}")
      foreach(line IN LISTS lines)
        string(REGEX MATCHALL "${header_entry}" headers "${line}")
        foreach(header IN LISTS headers)
          string(REGEX REPLACE "^<header[^>]*>[ \t]*([^< \t]+)[ \t]*</header>$" "\\1" path "${header}")
          # uic writes the include into a header of the build tree.
          list(APPEND written_lines "${header}")
          list(APPEND paths "${path}")
          list(APPEND quoted_paths FALSE)
        endforeach()
      endforeach()
    else()
      file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "${include_line}")
      foreach(line IN LISTS lines)
        string(REGEX MATCH "${include_line}" written "${line}")
        string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]+)[\">]$" "\\1" path "${written}")
        string(REPLACE ";" "," line "${line}")
        list(APPEND written_lines "${line}")
        list(APPEND paths "${path}")
        if(written MATCHES "\"$")
          list(APPEND quoted_paths TRUE)
        else()
          list(APPEND quoted_paths FALSE)
        endif()
      endforeach()
    endif()
    foreach(line path quoted IN ZIP_LISTS written_lines paths quoted_paths)
      resolve_include(plain "${source}" "${path}" ${quoted})
      if(NOT plain MATCHES "/")
        continue()
      endif()
      math(EXPR checked "${checked} + 1")
      string(REGEX REPLACE "/.*$" "" target "${plain}")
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

message(STATUS "${checked} includes with a folder checked")
if(failures)
  message(FATAL_ERROR "Includes of a folder in the same or a higher layer:\n${failures}")
endif()
