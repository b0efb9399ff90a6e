# The control window's default values, read from window_defaults.tsv into the
# C++ header frontpanel/window_defaults.h (target frontpanel_defaults, no
# dependencies) for the window and the tests. scripts/run reads the table
# itself.
set(_defaults_table ${CMAKE_CURRENT_LIST_DIR}/window_defaults.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_defaults_table})
file(STRINGS ${_defaults_table} _defaults_lines REGEX "^[^#]")
set(FIELD_DEFAULT_ROWS "")
foreach(_line IN LISTS _defaults_lines)
  string(REPLACE "\t" ";" _cells "${_line}")
  list(LENGTH _cells _count)
  if(NOT _count EQUAL 4 OR _line MATCHES "[\"]" OR _line MATCHES "\\\\[^n]")
    message(FATAL_ERROR "${_defaults_table}: not four tab-separated cells, or a quote or backslash in: ${_line}")
  endif()
  list(GET _cells 0 _widget)
  list(GET _cells 1 _file)
  list(GET _cells 2 _when)
  list(GET _cells 3 _text)
  if(NOT _when MATCHES "^(always|discrete|spectrum|typed|option)$")
    message(FATAL_ERROR "${_defaults_table}: unknown time '${_when}' in: ${_line}")
  endif()
  string(APPEND FIELD_DEFAULT_ROWS
    "    {\"${_widget}\", \"${_file}\", WrittenWhen::${_when}, \"${_text}\"},\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/window_defaults.h.in
  ${CMAKE_BINARY_DIR}/generated/frontpanel/window_defaults.h @ONLY)
add_library(frontpanel_defaults INTERFACE)
target_include_directories(frontpanel_defaults INTERFACE ${CMAKE_BINARY_DIR}/generated)
