#!/usr/bin/env bash
# Prints the folders that hold the DLLs the programs of a Windows cross build load beyond the
# system's own, one a line: the mingw-w64 compiler's runtime (libstdc++, libgcc, winpthread) and,
# in a build of the whole program, Qt's: windows-dll-folders.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
compiler=$(cmake -P "$here/../cmake/mingw_tools.cmake")
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  dirname "$(realpath "$("$compiler" -print-file-name=$dll)")"
done
qt=$(sed -n 's/^PARLEON_QT_WINDOWS:PATH=//p' "$1/CMakeCache.txt")
[[ -z $qt ]] || echo "$qt/bin"
