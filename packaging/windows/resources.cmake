# The Windows program's resource script: tarnik-saver.rc.in with the version and the paths of the
# icon and the manifest filled in. Windows' version fields have four numbers; missing ones are 0.
#
# In a CMake build:  include(packaging/windows/resources.cmake)
#                    tarnik_windows_resources(tarnik-saver ${PROJECT_VERSION})
# adds the configured script to the target's sources (the build's RC compiler, windres under
# MinGW, compiles it). From a shell, for a program built without CMake:
#   cmake -DVERSION=1.3 -DOUTPUT=out.rc -P packaging/windows/resources.cmake

set(TARNIK_WINDOWS_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR})

function(tarnik_configure_windows_rc version output)
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts count)
  if(count GREATER 4 OR NOT version MATCHES "^[0-9]+(\\.[0-9]+)*$")
    message(FATAL_ERROR "not a Windows version number: ${version}")
  endif()
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(JOIN parts "," TARNIK_RC_VERSION_COMMAS)
  set(TARNIK_RC_VERSION ${version})
  set(TARNIK_RC_ICON ${TARNIK_WINDOWS_RESOURCES_DIR}/tarnik-saver.ico)
  set(TARNIK_RC_MANIFEST ${TARNIK_WINDOWS_RESOURCES_DIR}/tarnik-saver.manifest)
  configure_file(${TARNIK_WINDOWS_RESOURCES_DIR}/tarnik-saver.rc.in ${output} @ONLY)
endfunction()

function(tarnik_windows_resources target version)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  tarnik_configure_windows_rc(${version} ${rc})
  target_sources(${target} PRIVATE ${rc})
  # windres does not see what the script includes: a changed icon or manifest rebuilds it.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${TARNIK_WINDOWS_RESOURCES_DIR}/tarnik-saver.ico;${TARNIK_WINDOWS_RESOURCES_DIR}/tarnik-saver.manifest")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED VERSION OR NOT DEFINED OUTPUT)
    message(FATAL_ERROR "usage: cmake -DVERSION=1.3 -DOUTPUT=file.rc -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  tarnik_configure_windows_rc(${VERSION} ${OUTPUT})
endif()
