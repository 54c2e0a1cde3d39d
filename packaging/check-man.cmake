# cmake -DMAN_PAGE=karvo.6 -P check-man.cmake: fails when groff warns about
# the man page; exits with 77 (a skipped test) when groff is missing.
find_program(GROFF groff)
if(NOT GROFF)
  message("groff not found: man page not checked")
  cmake_language(EXIT 77)
endif()
execute_process(COMMAND ${GROFF} -ww -z -man ${MAN_PAGE}
                RESULT_VARIABLE rc ERROR_VARIABLE warnings)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${MAN_PAGE} (status ${rc}):\n${warnings}")
endif()
