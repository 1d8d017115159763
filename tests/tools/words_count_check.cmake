# orvandelle-tool words --count prints the number of display steps that
# words prints, under several option sets, on a real text every Debian system
# carries.
foreach(opts "" "--min-length;0" "--max-length;3;--speed;500" "--multiple-delimiters"
        "--rule;HTMLTAGS=0;--rule;HYPHENS=0;--font-size;200")
  execute_process(COMMAND ${TOOL} words ${opts} ${TEXT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "words ${opts} (${rc}): ${err}")
  endif()
  string(REGEX MATCHALL "\n" ends "${out}")
  list(LENGTH ends lines)
  execute_process(COMMAND ${TOOL} words --count ${opts} ${TEXT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE count ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT count STREQUAL "${lines}\n" OR lines LESS 100)
    message(FATAL_ERROR "words --count ${opts} (${rc}): ${count}${err}, words printed ${lines}")
  endif()
endforeach()
