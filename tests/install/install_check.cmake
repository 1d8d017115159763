# cmake --install into a fresh prefix, then what a desktop and a user see of
# it: the files in their places, the desktop entry and the AppStream file
# clean under their validators, the icons of their sizes, and the installed
# program started with a file keeping its settings in the user's config
# folder while it finds its tables and language files in share/orvandelle.
# -DBUILD=<build folder> -DWORK=<scratch folder> -DVERSION=<the project's version>
set(id io.github.orvandelle.Orvandelle)
file(REMOVE_RECURSE ${WORK})
set(P ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${P}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

foreach(f bin/orvandelle bin/orvandelle-tool lib/orvandelle/liborvandelle-media.so
    share/orvandelle/Latin1.data share/orvandelle/Latin2.data share/orvandelle/Russian.data
    share/orvandelle/orvandelle_EN.lng share/orvandelle/orvandelle_RU.lng
    share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml
    share/icons/hicolor/scalable/apps/${id}.svg
    share/icons/hicolor/48x48/apps/${id}.png share/icons/hicolor/256x256/apps/${id}.png
    share/man/man1/orvandelle-tool.1 share/man/man1/orvandelle.1)
  if(NOT EXISTS ${P}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(EXISTS ${P}/bin/ov.ini)
  message(FATAL_ERROR "the build tree's ov.ini was installed: the program would be portable")
endif()

function(must_pass)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc}):\n${out}${err}")
  endif()
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

must_pass(desktop-file-validate ${P}/share/applications/${id}.desktop)
if(out MATCHES "warning|error")
  message(FATAL_ERROR "desktop-file-validate:\n${out}")
endif()
must_pass(appstreamcli validate --no-net ${P}/share/metainfo/${id}.metainfo.xml)
# The files that name the version name the project's.
file(READ ${P}/share/metainfo/${id}.metainfo.xml metainfo)
string(FIND "${metainfo}" "<release version=\"${VERSION}\"" at)
if(at LESS 0)
  message(FATAL_ERROR "the AppStream file has no release ${VERSION}")
endif()
foreach(page orvandelle orvandelle-tool)
  file(READ ${P}/share/man/man1/${page}.1 man)
  string(FIND "${man}" "\"Orvandelle ${VERSION}\"" at)
  if(at LESS 0)
    message(FATAL_ERROR "${page}(1) does not name version ${VERSION}")
  endif()
endforeach()
file(READ ${P}/share/applications/${id}.desktop entry)
foreach(line "Exec=orvandelle %F" "Icon=${id}" "MimeType=text/plain;text/html;")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

# A PNG's width and height stand in its header, from byte 16 on.
foreach(size 48 256)
  file(READ ${P}/share/icons/hicolor/${size}x${size}/apps/${id}.png head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 32 16 dims)
  string(SUBSTRING "${dims}" 0 8 wh)
  string(SUBSTRING "${dims}" 8 8 hh)
  math(EXPR w "0x${wh}")
  math(EXPR h "0x${hh}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "the ${size} pixel icon is ${w} x ${h}")
  endif()
endforeach()

# The installed tool finds the installed tables (the user has none).
set(ENV{XDG_DATA_HOME} ${WORK}/home/.local/share)
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/.config)
set(ENV{HOME} ${WORK}/home)
must_pass(${P}/bin/orvandelle-tool tables)
foreach(t Latin1.data Latin2.data Russian.data)
  string(FIND "${out}" "${t}\t" at)
  if(at LESS 0)
    message(FATAL_ERROR "orvandelle-tool tables does not list ${t}:\n${out}")
  endif()
endforeach()
must_pass(${P}/bin/orvandelle --version)

# The installed program with a file: it runs until told to end, as a
# session's logout would, and keeps its settings in the user's folder.
file(MAKE_DIRECTORY ${WORK}/run)
file(CHMOD ${WORK}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} ${WORK}/run)
set(ENV{QT_QPA_PLATFORM} offscreen)
file(WRITE ${WORK}/book.txt "one two three four five ")
# Runs the installed program with book.txt for a user whose home is
# ${WORK}/<home>, in the locale lcAll, and checks that the settings file it
# leaves holds each of the further arguments (file(READ) leaves the line ends
# out of the count: compared without them).
function(run_installed home lcAll)
  set(ENV{HOME} ${WORK}/${home})
  set(ENV{XDG_DATA_HOME} ${WORK}/${home}/.local/share)
  set(ENV{XDG_CONFIG_HOME} ${WORK}/${home}/.config)
  set(ENV{LC_ALL} ${lcAll})
  execute_process(COMMAND timeout -s TERM 3 ${P}/bin/orvandelle book.txt
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(ini ${WORK}/${home}/.config/orvandelle/ov.ini)
  if(NOT EXISTS ${ini})
    message(FATAL_ERROR "no settings file in the user's config folder (${rc}):\n${out}${err}")
  endif()
  file(READ ${ini} settings)
  foreach(line ${ARGN})
    string(FIND "${settings}" "${line}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${lcAll}: the settings file lacks ${line}:\n${settings}")
    endif()
  endforeach()
endfunction()

# A first start: the table file of the locale's language; no language file
# for Polish, so no language chosen.
run_installed(home pl_PL.UTF-8
  "LastFile=${WORK}/book.txt" "Language=Latin2.data" "TimesRun=1" "[LOCALE]" "LocaleID=-1")
# A Russian user's first start takes the installed Russian language file.
run_installed(home-ru ru_RU.UTF-8 "Language=Russian.data" "[LOCALE]" "LocaleID=1049")
# A stored choice wins over the locale, and its file is the installed one too.
file(WRITE ${WORK}/home-en/.config/orvandelle/ov.ini "[LOCALE]\r\nLocaleID=1033\r\n")
run_installed(home-en ru_RU.UTF-8 "TimesRun=1" "[LOCALE]" "LocaleID=1033")
