# Shows that the layer check keeps the board's model to the standard library: a model source
# that includes an engine, UI kit or settings header (or SDL) fails the check, one that includes
# only the standard library passes. Run with the build's layer table:
#   cmake -DTABLE=<build>/layers.txt -DCHECK=<source>/cmake/CheckLayers.cmake -DWORK=<dir> -P LayerCheck.cmake
cmake_minimum_required(VERSION 3.20)
set(cases
  "engine/Node.h|refused" "uikit/UI.h|refused" "config/Settings.h|refused" "board/Grid.h|refused"
  "<SDL.h>|refused" "<vector>|allowed" "board/model/Board.h|allowed")
set(failures "")
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 header)
  list(GET parts 1 expected)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/board/model)
  if(header MATCHES "^<")
    file(WRITE ${WORK}/board/model/Probe.cpp "#include ${header}\n")
  else()
    file(WRITE ${WORK}/board/model/Probe.cpp "#include \"${header}\"\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${TABLE} -DSOURCE_DIR=${WORK} -DSTAMP=${WORK}/stamp
                          -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    set(got allowed)
  else()
    set(got refused)
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND failures "${header}: ${got}, expected ${expected}\n${err}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "the layer check lets the board's model use the wrong headers:\n${failures}")
endif()
