# orvandelle-tool resave whose settings file is not a regular file (a named
# pipe, a folder) refuses at once with status 1, says so, and writes nothing.
# A pipe would block a reader that opened it, so the run is bounded: a hang
# fails as a timeout.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder.ini)
execute_process(COMMAND mkfifo ${WORK}/pipe.ini RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo failed (${rc})")
endif()
foreach(case "${WORK}/pipe.ini|not a regular file" "${WORK}/folder.ini|Is a directory")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 path)
  list(GET parts 1 expected)
  execute_process(COMMAND ${TOOL} resave ${path} ${WORK}/out.ini TIMEOUT 60
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "1" OR EXISTS ${WORK}/out.ini OR
     NOT err STREQUAL "orvandelle-tool resave: cannot open settings file ${path}: ${expected}\n")
    message(FATAL_ERROR "resave ${path} (${rc}): ${out}${err}")
  endif()
endforeach()
