# Cross build for 64-bit Windows with Debian's mingw-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

include(${CMAKE_CURRENT_LIST_DIR}/mingw_tools.cmake)
set(CMAKE_C_COMPILER ${PARLEON_MINGW_CC})
set(CMAKE_CXX_COMPILER ${PARLEON_MINGW_CXX})
set(CMAKE_RC_COMPILER ${PARLEON_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PARLEON_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime (libstdc++, libgcc, winpthread) is linked as DLLs, the ones Qt's DLLs
# use too: one copy of it in a process.
