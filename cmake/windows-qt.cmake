# Cross build of the whole program for 64-bit Windows against the Qt for Windows that
# scripts/build-qt-windows.sh builds into the user's cache folder (or the one the environment
# variable PARLEON_QT_WINDOWS names). Qt's own toolchain file points CMake at that Qt and then
# loads the mingw-w64 one. Asked afresh at every configure, so that a changed build of Qt is
# followed.
if(DEFINED ENV{PARLEON_QT_WINDOWS})
  set(qt_folder $ENV{PARLEON_QT_WINDOWS})
else()
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-qt-windows.sh --prefix
                  OUTPUT_VARIABLE qt_folder OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
if(DEFINED CACHE{PARLEON_QT_WINDOWS} AND NOT "$CACHE{PARLEON_QT_WINDOWS}" STREQUAL qt_folder)
  get_cmake_property(cached CACHE_VARIABLES)  # forget where the other Qt's packages were found
  foreach(name IN LISTS cached)
    if(name MATCHES "^Qt6")
      unset(${name} CACHE)
    endif()
  endforeach()
endif()
set(PARLEON_QT_WINDOWS ${qt_folder} CACHE PATH "Qt for Windows" FORCE)
set(qt_toolchain ${PARLEON_QT_WINDOWS}/lib/cmake/Qt6/qt.toolchain.cmake)
if(NOT EXISTS ${qt_toolchain})
  message(FATAL_ERROR "No Qt for Windows in ${PARLEON_QT_WINDOWS}: run bash scripts/build-qt-windows.sh")
endif()
set(QT_CHAINLOAD_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
include(${qt_toolchain})
