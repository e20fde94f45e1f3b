#!/usr/bin/env bash
# Builds Qt for Windows from Debian's own qt6-base source with mingw-w64, once, into a cache
# folder outside the source tree: build-qt-windows.sh [--prefix]
#
# The version is the one of the installed host Qt, so that Debian's moc, rcc and uic serve as
# host tools. Only what the program and its tests use is built: Core, Gui, Widgets, Test, the
# qwindows platform plugin and the windowsvista style. The result is shared: the release zip
# then carries replaceable Qt DLLs, and every test program links against the same ones in
# seconds. The folder is named after the Qt version and a digest of the flags below, so that
# changing a flag builds afresh; it appears only when every step has succeeded. The last line
# printed is the folder. With --prefix, only that line is printed and nothing is built.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain=$here/../cmake/mingw-w64-x86_64.cmake

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
flags=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  # What the program does not use.
  -DFEATURE_dbus=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_opengl=OFF
  -DFEATURE_dynamicgl=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_gif=OFF
  # Debian's source has no src/3rdparty/wintab, which tablet events need.
  -DFEATURE_tabletevent=OFF
  # Qt's own copies, so that the DLLs need nothing beyond the compiler's runtime.
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_doubleconversion=OFF
)

digest=$(printf '%s\n' "${flags[@]}" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/parleon
prefix=$cache/qt-$version-mingw-$digest

if [[ ${1:-} == --prefix ]]; then
  echo "$prefix"
  exit 0
fi
if [[ -d $prefix ]]; then
  echo "$prefix"
  exit 0
fi

step=start
trap 'echo "build-qt-windows.sh: step \"$step\" failed; nothing was cached" >&2' ERR
sudo=()
((EUID == 0)) || sudo=(sudo)

step="find a deb-src entry"
if ! grep -rqsE '^\s*(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  step="add a deb-src entry"
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo[@]}" tee /etc/apt/sources.list.d/parleon-deb-src.sources >/dev/null
  else
    grep -hE '^\s*deb\s' /etc/apt/sources.list | sed -E 's/^\s*deb\s/deb-src /' |
      "${sudo[@]}" tee /etc/apt/sources.list.d/parleon-deb-src.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -q
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/qt-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Without --download-only, apt-get unpacks the source with Debian's patches applied.
step="fetch and unpack the source of qt6-base $version"
apt-get source -q "qt6-base=$version" >source.log 2>&1 || { cat source.log >&2; false; }
source=$(find . -mindepth 1 -maxdepth 1 -type d | head -n 1)

step="configure"
cmake -S "$source" -B build -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "${flags[@]}" \
  >configure.log 2>&1 || { tail -n 60 configure.log >&2; false; }

step="build"
cmake --build build -j "${PARLEON_JOBS:-$(nproc)}" >build.log 2>&1 ||
  { grep -E -m 20 -B 2 -A 8 'FAILED|error' build.log >&2; false; }

step="install"
DESTDIR=$work/stage cmake --install build >install.log 2>&1 || { tail -n 30 install.log >&2; false; }

# Qt's licence texts go with the DLLs wherever they are copied.
step="copy Qt's licence texts"
mkdir -p "$work/stage$prefix/licenses"
cp "$source/debian/copyright" "$work/stage$prefix/licenses/debian-copyright.txt"
find "$source" -maxdepth 2 \( -name 'LICENSE.*' -o -path '*/LICENSES/*' \) -type f \
  -exec cp -t "$work/stage$prefix/licenses/" {} +
compgen -G "$work/stage$prefix/licenses/*LGPL*" >/dev/null

# The rename is the last step: a folder under the final name is always complete.
step="move into the cache"
mv "$work/stage$prefix" "$prefix"
echo "$prefix"
