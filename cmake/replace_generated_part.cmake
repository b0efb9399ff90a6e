# Replaces the generated part of a reference page with what a command
# prints now: everything between the line BEGIN and the line END of PAGE
# becomes the output of COMMAND (a list), run in the current directory. The
# page is written whole to a temporary file and renamed into place.
#   cmake -DPAGE=doc/phantom.md -DBEGIN=... -DEND=... -DCOMMAND="prog;arg" -P replace_generated_part.cmake
execute_process(COMMAND ${COMMAND} OUTPUT_VARIABLE generated RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${COMMAND} ended with ${status}; ${PAGE} is unchanged")
endif()
file(READ "${PAGE}" page)
string(FIND "${page}" "${BEGIN}\n" begin)
string(FIND "${page}" "\n${END}" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "${PAGE}: no lines '${BEGIN}' and '${END}' around the generated part")
endif()
string(LENGTH "${BEGIN}\n" beginLength)
math(EXPR kept "${begin} + ${beginLength}")
string(SUBSTRING "${page}" 0 ${kept} head)
string(SUBSTRING "${page}" ${end} -1 tail)
file(WRITE "${PAGE}.new" "${head}${generated}${tail}")
file(RENAME "${PAGE}.new" "${PAGE}")
message(STATUS "${PAGE}: generated part replaced")
