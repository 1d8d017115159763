# orvandelle-tool words on something that is not a regular file (a named pipe,
# a folder, a device) stops at once with status 1 and says what is wrong; on a
# missing file it says that instead. A pipe would block a reader that opened
# it, so the run is bounded: a hang fails as a timeout.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder.txt)
execute_process(COMMAND mkfifo ${WORK}/pipe.txt RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo failed (${rc})")
endif()
foreach(case "${WORK}/pipe.txt|not a regular file" "${WORK}/folder.txt|not a regular file"
        "/dev/null|not a regular file" "${WORK}/missing.txt|no such file")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 path)
  list(GET parts 1 expected)
  execute_process(COMMAND ${TOOL} words ${path} TIMEOUT 60
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "1" OR NOT out STREQUAL "" OR
     NOT err STREQUAL "orvandelle-tool words: ${expected}: ${path}\n")
    message(FATAL_ERROR "words ${path} (${rc}): ${out}${err}")
  endif()
endforeach()
