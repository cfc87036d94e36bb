# The libraries of the browser build: the static archives scripts/web-deps built into
# STRANDIX_WEB_DEPS (its prefix folder), as the targets the native build gets from pkg-config.
# They are linked by path: emscripten takes "-lSDL2_mixer" and the like for its own ports,
# which download from the internet.
if(NOT STRANDIX_WEB_DEPS)
  message(FATAL_ERROR "the browser build needs -DSTRANDIX_WEB_DEPS=<prefix of scripts/web-deps>")
endif()

function(strandix_web_library target)
  cmake_parse_arguments(W "" "" "ARCHIVES;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(a ${W_ARCHIVES})
    if(NOT EXISTS ${STRANDIX_WEB_DEPS}/lib/${a})
      message(FATAL_ERROR "${STRANDIX_WEB_DEPS}/lib/${a} is missing: run scripts/web-deps")
    endif()
    list(APPEND archives ${STRANDIX_WEB_DEPS}/lib/${a})
  endforeach()
  set(includes)
  foreach(i ${W_INCLUDES})
    list(APPEND includes ${STRANDIX_WEB_DEPS}/${i})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${archives}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

strandix_web_library(PkgConfig::SDL2
  ARCHIVES libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a libfreetype.a libSDL2.a
  INCLUDES include/SDL2 include)
strandix_web_library(PkgConfig::TINYXML2 ARCHIVES libtinyxml2.a INCLUDES include)
strandix_web_library(PkgConfig::SQLITE3 ARCHIVES libsqlite3.a INCLUDES include)
# The build has no threads; the engine runs its background work inline (engine/BackgroundWork.h).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The SAT solver of the levels layer: found here rather than on the system.
if(NOT EXISTS ${STRANDIX_WEB_DEPS}/lib/libcadical.a)
  message(FATAL_ERROR "${STRANDIX_WEB_DEPS}/lib/libcadical.a is missing: run scripts/web-deps")
endif()
set(CADICAL_INCLUDE_DIR ${STRANDIX_WEB_DEPS}/include CACHE PATH "" FORCE)
set(CADICAL_LIBRARY ${STRANDIX_WEB_DEPS}/lib/libcadical.a CACHE FILEPATH "" FORCE)
