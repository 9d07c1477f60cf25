# `cmake --install` into a fresh prefix gives a game that starts from there with its own
# content, a desktop entry, icons and metadata. Run by the packaging.InstalledGameStarts test.

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${error}")
endif()

foreach(file ${BINDIR}/larkmoor ${DATADIR}/larkmoor/scenes/main.json
             ${DATADIR}/applications/org.larkmoor.Larkmoor.desktop
             ${DATADIR}/metainfo/org.larkmoor.Larkmoor.metainfo.xml
             ${DATADIR}/icons/hicolor/48x48/apps/org.larkmoor.Larkmoor.png
             ${DATADIR}/icons/hicolor/256x256/apps/org.larkmoor.Larkmoor.png)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Started from elsewhere, with no hint where the content is: it must find its own copy.
set(ENV{LARKMOOR_ASSETS} "")
execute_process(COMMAND ${prefix}/${BINDIR}/larkmoor --headless --level 0:0:0 --draw-hint --frames 600
                        --data-dir ${WORK}/data --report ${WORK}/report.json
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed game did not run (${result}):\n${output}")
endif()
file(READ ${WORK}/report.json report)
string(JSON assets GET ${report} assets)
file(REAL_PATH ${prefix}/${DATADIR}/larkmoor expected)
file(REAL_PATH ${assets} used)
if(NOT used STREQUAL expected)
  message(FATAL_ERROR "the installed game played the content in ${used}, not its own ${expected}")
endif()
string(JSON reached GET ${report} level goalReached)
if(NOT reached)
  message(FATAL_ERROR "the installed game's first level was not solved by its hint:\n${report}")
endif()
message(STATUS "installed under ${prefix}: the game plays its own content")
