# Cross build of the whole program for 64-bit Windows against the Qt for Windows that
# scripts/build-qt-windows.sh builds into the user's cache folder (PARLEON_QT_WINDOWS names
# another). Qt's own toolchain file points CMake at that Qt and then loads the mingw-w64 one.
if(NOT PARLEON_QT_WINDOWS)
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-qt-windows.sh --prefix
                  OUTPUT_VARIABLE PARLEON_QT_WINDOWS OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(PARLEON_QT_WINDOWS ${PARLEON_QT_WINDOWS} CACHE PATH "Qt for Windows")
endif()
set(qt_toolchain ${PARLEON_QT_WINDOWS}/lib/cmake/Qt6/qt.toolchain.cmake)
if(NOT EXISTS ${qt_toolchain})
  message(FATAL_ERROR "No Qt for Windows in ${PARLEON_QT_WINDOWS}: run bash scripts/build-qt-windows.sh")
endif()
set(QT_CHAINLOAD_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
include(${qt_toolchain})
