# Helpers shared by every folder's CMakeLists.txt.

# Warnings for our own targets only.
function(client_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# client_add_library(<name> SOURCES ... [LIBS ...])
# One static library per folder; the folder is on the include path of users,
# so headers are included as "folder/Header.h".
function(client_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  client_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
