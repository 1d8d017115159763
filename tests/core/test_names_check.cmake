# The names of the parameterised tests are made of their cases' names, never
# of their bytes: a case printed as bytes shows the addresses of its strings,
# and the test is named differently at every run.
execute_process(COMMAND ${TESTS} --gtest_list_tests OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TESTS} --gtest_list_tests failed: ${rc}")
endif()
string(REGEX MATCHALL "[^\n]*-byte object[^\n]*" unstable "${listed}")
if(unstable)
  string(REPLACE ";" "\n" unstable "${unstable}")
  message(FATAL_ERROR "cases printed as bytes (give their type a PrintTo):\n${unstable}")
endif()
