# Debian's mingw-w64 compiler for 64-bit Windows, named once: the toolchain file builds with it,
# a Linux build cross-builds the Windows test target with it, and the scripts ask for it with
# `cmake -P cmake/mingw_tools.cmake`, which prints the C++ compiler's name. The posix-threads
# variant provides std::thread and std::mutex, which GoogleTest needs.
set(PARLEON_MINGW_TRIPLET x86_64-w64-mingw32)
set(PARLEON_MINGW_CC ${PARLEON_MINGW_TRIPLET}-gcc-posix)
set(PARLEON_MINGW_CXX ${PARLEON_MINGW_TRIPLET}-g++-posix)
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${PARLEON_MINGW_CXX})
endif()
