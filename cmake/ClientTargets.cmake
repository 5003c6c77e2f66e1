# Helpers shared by every folder's CMakeLists.txt.

# Warnings for our own targets only.
function(client_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Test and benchmark programs are linked without debug sections: the suite
# has some two hundred programs, each holding its own copy of the static
# libraries, and with their debug information the build tree grows to several
# gigabytes. Symbols stay, so a crash still names its functions. Turn this on
# to step through a test in a debugger.
option(CLIENT_TEST_DEBUG_INFO "Keep debug information in test and benchmark programs" OFF)
function(client_lean_program target)
  if(NOT CLIENT_TEST_DEBUG_INFO)
    target_link_options(${target} PRIVATE -Wl,--strip-debug)
  endif()
endfunction()

# client_add_library(<name> SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# One static library per folder, with its one source list and its one link
# line; the folder is on the include path of users, so headers are included
# as "folder/Header.h". LIBS are passed on to users, PRIVATE_LIBS are not
# (for a static library CMake still puts them on its users' link lines, but
# their headers and compile flags stay inside).
function(client_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  client_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()
