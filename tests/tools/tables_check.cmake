# orvandelle-tool tables on hand-made table files: the language and its tables
# as loading the language makes them, and a file that cannot be read.
set(fixtures ${FIXTURES}/tables)
execute_process(COMMAND ${TOOL} tables ${fixtures}/quirks.data
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "quirks.data\tQuirky\n\tLower case\n\tNo empty line after me\n"
             "\tOEM codepage (quirks.data)\n\tWindows codepage (quirks.data)\n\tUTF-8\n")
string(JOIN "" expected ${expected})
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "tables quirks.data (${rc}):\n${out}${err}")
endif()
execute_process(COMMAND ${TOOL} tables ${fixtures}/missing.data
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "missing.data\tmissing\n\tOEM codepage (missing.data)\n"
             "\tWindows codepage (missing.data)\n\tUTF-8\n")
string(JOIN "" expected ${expected})
if(NOT rc EQUAL 1 OR NOT out STREQUAL expected
   OR NOT err STREQUAL "Orvandelle :: Error: Cannot open data file: missing.data\n")
  message(FATAL_ERROR "tables missing.data (${rc}):\n${out}${err}")
endif()

# words --table reads with the table named, not one detection picks.
file(WRITE ${WORK}/text.txt "\xc1\xc2\xd7 \xc1\xc2\xd7 \xc1\xc2\xd7 \xc1\xc2\xd7 ")
foreach(table "Mac Cyrillic" "KOI8-R")
  execute_process(COMMAND ${TOOL} words --table ${table} ${WORK}/text.txt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err MATCHES "Coding: ${table} ")
    message(FATAL_ERROR "words --table ${table} (${rc}):\n${err}")
  endif()
endforeach()
