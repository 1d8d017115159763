# orvandelle-tool words --focus and --from: the focus letter of each step, and
# where the word and sentence steps land (8-bit with CR LF line ends, UTF-8).
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/text.txt "The first one.\r\nSecond sentence here now! Third\r\ncomes next? Yes.\r\n")
execute_process(COMMAND ${TOOL} words --focus ${WORK}/text.txt
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "words --focus (${rc}): ${err}")
endif()
foreach(line "0\t100\t\t-1\n" "\tThe\t1\n" "\tsentence\t2\n" "\tnow!\t1\n" "\tcomes\t1\n")
  string(FIND "${out}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "words --focus: no line ending \"${line}\" in\n${out}")
  endif()
endforeach()

# "here" starts at byte 32 (after the return of the first line); 33 is inside it.
foreach(case "--back-sentences;1;16;Second" "--back-sentences;2;0;The"
             "--forward-sentences;1;42;Third" "--back-words;2;16;Second"
             "--forward-words;3;49;comes" "--back-sentences;3;0;The")
  list(GET case 0 option)
  list(GET case 1 n)
  list(GET case 2 start)
  list(GET case 3 word)
  execute_process(COMMAND ${TOOL} words --from 33 ${option} ${n} ${WORK}/text.txt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^${start}\t[0-9]+\t${word}\n$")
    message(FATAL_ERROR "words --from 33 ${option} ${n} (${rc}): \"${out}\" ${err}")
  endif()
endforeach()
# Back past the first sentence is the text's start; on past the last, nothing.
execute_process(COMMAND ${TOOL} words --from 33 --forward-sentences 3 ${WORK}/text.txt
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "words --forward-sentences 3 past the last: ${rc} \"${out}\"")
endif()

execute_process(COMMAND ${TOOL} words --from 33 --context ${WORK}/text.txt
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "32\t*\there\n" current)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^0\t\tThe\n" OR NOT out MATCHES "\tYes\\.\n$" OR current LESS 0)
  message(FATAL_ERROR "words --context (${rc}): \"${out}\" ${err}")
endif()

# UTF-8: the focus letter counts characters, not bytes.
file(WRITE ${WORK}/utf8.txt "«Привет» да \n")
execute_process(COMMAND ${TOOL} words --focus --table UTF-8 ${WORK}/utf8.txt
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT out MATCHES "\t«Привет»\t3\n")
  message(FATAL_ERROR "words --focus --table UTF-8 (${rc}): \"${out}\" ${err}")
endif()
