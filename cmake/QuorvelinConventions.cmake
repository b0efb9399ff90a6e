# The command-line conventions of the programs (cli/, doc/command-line.md):
# --help (usage, options, what the program reads and writes, its exit
# statuses) and --version with status 0; --opt=value as --opt value; "--"
# ends the options; an unknown option refused with the usage line and status
# 2, touching no file; an unreadable input with the program's status for it.
# Each program's cases are its row in cli/tests/program_conventions_test.cpp.

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man/man1)

# quorvelin_follows_conventions(<program> <what it is, for the man page's NAME>)
# For a program that follows the conventions: its man page, made from its own
# --help and --version text by help2man once the program is built and
# installed under share/man/man1, and its row in the conventions test. The
# program is a target, or a script configured into the build tree's bin/; one
# that is not built (its part is OFF) is skipped.
function(quorvelin_follows_conventions program description)
  if(TARGET ${program})
    set(path $<TARGET_FILE:${program}>)
    set(depends ${program})
  elseif(EXISTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${program})
    set(path ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${program})
    set(depends ${path})
  else()
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY QUORVELIN_CONVENTION_PROGRAMS ${program})

  # help2man runs the program in an empty folder of its own, so a program
  # that does not answer --help cannot write into the build tree's top.
  set(page ${CMAKE_BINARY_DIR}/man/man1/${program}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND help2man --no-info --name=${description} --output=${page} ${path}
    DEPENDS ${depends}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/man
    COMMENT "Man page of ${program} from its --help text"
    VERBATIM)
  add_custom_target(${program}_man_page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  if(BUILD_TESTING)
    add_test(NAME ${program}_command_line COMMAND program_conventions_test ${path} ${program})
    set_tests_properties(${program}_command_line PROPERTIES LABELS e2e TIMEOUT 120)
  endif()
endfunction()
