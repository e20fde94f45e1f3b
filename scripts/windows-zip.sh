#!/usr/bin/env bash
# Builds the Windows release zip: parleon.exe with the Qt and compiler runtime DLLs it loads,
# the platform plugin, the native style, the home page and the licence texts (the program's and
# Qt's), stripped, in one folder that runs wherever it is unpacked. Builds Qt for Windows first
# when it is missing. The last line printed is the zip's path.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
qt=$(bash scripts/build-qt-windows.sh | tail -n 1)

build=build/windows
cmake --preset windows >/dev/null
cmake --build --preset windows-program >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=parleon-$version-windows-x64
stage=$build/zip/$name
rm -rf "$build/zip"
cmake --install "$build" --prefix "$stage" --strip >/dev/null

cp LICENSE "$stage/LICENSE.txt"
mkdir -p "$stage/licenses"
cp -r "$qt/licenses" "$stage/licenses/qt"

# Qt finds its plugins in these folders beside the executable.
mkdir -p "$stage/platforms" "$stage/styles"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Every DLL that the executable and the plugins import, found in Qt's folder or the compiler's,
# goes beside the executable; the system's own DLLs are found in neither.
listed=$(bash scripts/windows-dll-folders.sh "$build")
mapfile -t folders <<<"$listed"
# The cross build's own binary tools.
objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$build/CMakeCache.txt")
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
pending=("$stage/parleon.exe" "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while ((${#pending[@]})); do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  for import in $("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [[ -e $stage/$import ]] && continue
    for folder in "${folders[@]}"; do
      if [[ -e $folder/$import ]]; then
        cp "$folder/$import" "$stage/"
        pending+=("$stage/$import")
        break
      fi
    done
  done
done
find "$stage" -name '*.dll' -exec "$strip" --strip-unneeded {} +

zip=$PWD/$build/$name.zip
rm -f "$zip"
(cd "$build/zip" && cmake -E tar cf "$zip" --format=zip "$name")
echo "$zip"
