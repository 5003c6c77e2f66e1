# The layer check's own cases: a small tree of three layers is written into
# WORK_DIR, one include per file, and cmake/CheckIncludeLayers.cmake must
# name exactly the files that reach a neighbour or a layer above, whatever
# form the include takes. Run as
#   cmake -DCHECKER=<CheckIncludeLayers.cmake> -DWORK_DIR=<dir> -P CheckIncludeLayersCases.cmake
foreach(var CHECKER WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckIncludeLayersCases: ${var} is not set")
  endif()
endforeach()

set(tree "${WORK_DIR}/include-layers")
file(REMOVE_RECURSE "${tree}")

# Layers, lowest first: low; mid and side beside each other; high.
set(layers "low;mid,side;high")
# Headers the includes reach.
foreach(header low/l.h mid/m.h side/s.h high/h.h low/sub/x.h low/high/x.h)
  file(WRITE "${tree}/${header}" "#pragma once\n")
endforeach()

# Each case: a file, then its one line. Files named bad_* must be reported,
# every other file must not.
set(cases
  # Reaching up or sideways, in every form.
  "low/bad_quoted.cpp" "#include \"high/h.h\""
  "mid/bad_neighbour.cpp" "#include \"side/s.h\""
  "low/bad_angle.cpp" "#include <high/h.h>"
  "low/bad_spaced.h" "  #  include   <mid/m.h>"
  "low/bad_dotdot.cpp" "#include \"../high/h.h\""
  "low/sub/bad_dotdot_twice.cpp" "#include \"../../high/h.h\""
  "low/bad_dot_dotdot.cpp" "#include \"./../side/s.h\""
  "low/bad_through_own.cpp" "#include \"low/../high/h.h\""
  "low/bad_through_own_angle.cpp" "#include <low/sub/../../mid/m.h>"
  "low/bad_form.ui" "  <header>high/h.h</header>"
  "low/bad_form_global.ui" "  <header location=\"global\">side/s.h</header>"
  # Allowed: own folder, lower layers, outside headers.
  "low/own_dotdot.cpp" "#include \"../low/l.h\""
  "low/own_sub.cpp" "#include \"sub/x.h\""
  "low/own_sub_named_high.cpp" "#include \"high/x.h\""
  "low/system.cpp" "#include <sys/socket.h>"
  "low/qt.cpp" "#include <QtCore/QString>"
  "high/down_angle.cpp" "#include <low/l.h>"
  "high/down_dotdot.cpp" "#include \"../mid/m.h\""
  "mid/down_through_high.cpp" "#include \"high/../low/l.h\""
  "high/form.ui" "  <header>side/s.h</header>"
  "mid/form.ui" "  <header>low/l.h</header>"
)
set(expected)
list(LENGTH cases count)
set(i 0)
while(i LESS count)
  list(GET cases ${i} file)
  math(EXPR i "${i} + 1")
  list(GET cases ${i} line)
  math(EXPR i "${i} + 1")
  file(WRITE "${tree}/${file}" "// a case of the layer check\n${line}\n")
  if(file MATCHES "/bad_[^/]*$")
    list(APPEND expected "${file}")
  endif()
endwhile()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} "-DLAYERS=${layers}" -P ${CHECKER}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(reported)
# CMake indents the message's lines: "  <file>: <line>" comes out further in.
string(REGEX MATCHALL "\n +[A-Za-z0-9_/.]+\\.(cpp|h|ui): " lines "${output}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n +([^ :]+): $" "\\1" file "${line}")
  list(APPEND reported "${file}")
endforeach()
list(SORT expected)
list(SORT reported)
if(result EQUAL 0 OR NOT reported STREQUAL expected)
  set(missed ${expected})
  if(reported)
    list(REMOVE_ITEM missed ${reported})
  endif()
  set(wrong ${reported})
  if(expected)
    list(REMOVE_ITEM wrong ${expected})
  endif()
  message(FATAL_ERROR "The layer check judged wrongly (exit ${result}).\n"
                      "Not reported: ${missed}\nReported wrongly: ${wrong}\nIts output:\n${output}")
endif()
list(LENGTH expected n)
message(STATUS "${n} includes across the layers reported, none else")
