# orvandelle-tool words --slow-down: the counter stretches every wait as word
# timing says. With P = 1 and 100 % from a settings file, counter 60 is the
# top of the wave (factor 1.5) and counter 0 leaves the waits as they are.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/text.txt "alpha beta gamma delta\n")
file(WRITE ${WORK}/ov.ini "[OPTIONS]\nSlowDownPeriod=1\nSlowDownAmount=100\nLongWord=0\n")
foreach(case "0;100" "30;125" "60;150")
  list(GET case 0 counter)
  list(GET case 1 wait)
  execute_process(COMMAND ${TOOL} words --ini ${WORK}/ov.ini --slow-down ${counter} ${WORK}/text.txt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "words --slow-down ${counter} (${rc}): ${err}")
  endif()
  string(REGEX MATCH "^0\t([0-9]+)\t" first "${out}")
  if(NOT CMAKE_MATCH_1 STREQUAL "${wait}")
    message(FATAL_ERROR "words --slow-down ${counter}: first wait ${CMAKE_MATCH_1}, not ${wait}\n${out}")
  endif()
endforeach()
