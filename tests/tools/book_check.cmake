# orvandelle-tool on books: chapters lists the sections of an FB2 with their
# positions in the book's text, words reads that text through the table its
# prolog declares, and a book that cannot be read is one line on standard
# error with status 1 (words and chapters alike).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/tale.fb2
  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
  "<FictionBook><description><title-info><book-title>Сказка</book-title></title-info>"
  "</description><body><section><title><p>Первая</p></title><p>Жили были.</p>"
  "<section><title><p>Вложенная</p></title><p>Дед и баба.</p></section></section>"
  "<section><title><p>Вторая</p></title><p>Конец.</p></section></body>"
  "<binary id=\"x\">QUJD</binary></FictionBook>\n")
execute_process(COMMAND ${TOOL} chapters --language ${DATA}/Russian.data ${WORK}/tale.fb2
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "0\tПервая\n34\t  Вложенная\n75\tВторая\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "chapters (${rc}):\n${out}${err}\nexpected:\n${expected}")
endif()
execute_process(COMMAND ${TOOL} words --language ${DATA}/Russian.data --utf8 ${WORK}/tale.fb2
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[0-9]+\t[0-9]+\t" "" words "${out}")
string(REPLACE "\n" "|" words "${words}")
set(expected "|Первая|Жили|были.|Вложенная|Дед|и баба.|Вторая|")
if(NOT rc EQUAL 0 OR NOT words STREQUAL expected OR NOT err MATCHES "Coding: UTF-8")
  message(FATAL_ERROR "words (${rc}): ${words}\n${err}\nexpected: ${expected}")
endif()
file(WRITE ${WORK}/broken.fb2 "<?xml version=\"1.0\"?><FictionBook><body><p>cut")
foreach(command words chapters)
  execute_process(COMMAND ${TOOL} ${command} ${WORK}/broken.fb2
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT out STREQUAL "" OR
     NOT err MATCHES "^[^\n]*The book ${WORK}/broken.fb2 cannot be read: the book is not well-formed XML [^\n]*\n$")
    message(FATAL_ERROR "${command} broken.fb2 (${rc}): ${out}${err}")
  endif()
endforeach()
