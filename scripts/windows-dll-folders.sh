#!/usr/bin/env bash
# Prints the folders that hold the DLLs a Windows build of the program loads beyond the system's
# own, one a line: the mingw-w64 compiler's runtime (libstdc++, libgcc, winpthread) and, when a
# Qt for Windows folder is given, Qt's: windows-dll-folders.sh [QT_FOLDER]
set -euo pipefail
compiler=x86_64-w64-mingw32-g++-posix  # the one of cmake/mingw-w64-x86_64.cmake
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  dirname "$(realpath "$("$compiler" -print-file-name=$dll)")"
done
[[ -z ${1:-} ]] || echo "$1/bin"
