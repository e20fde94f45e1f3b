#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test: the unit, widget
# and end-to-end tests on the warnings-as-errors build, the unit and widget tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets, the Debian package, and the
# Windows program under wine with its release zip. Each configuration is a preset of
# CMakePresets.json; PARLEON_JOBS (all cores by default) is how many builds and tests run at once.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh test
export CMAKE_BUILD_PARALLEL_LEVEL=${PARLEON_JOBS:-$(nproc)}
export CTEST_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL

# The tree is formatted as .clang-format says.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake --workflow --preset dev
cmake --workflow --preset asan

# The fuzz targets, 20 s each side by side, from the seed corpus in the tree.
cmake --workflow --preset fuzz
bash scripts/fuzz.sh 20

# The Debian package, built from the release build, checked by lintian, unpacked and run (and,
# as root, installed and removed by dpkg).
package=$(bash scripts/package.sh | tee >(cat >&2) | tail -n 1)
PARLEON_PACKAGE=$package ctest --preset install

# The whole program for Windows: Qt for Windows built from Debian's source once (the user's cache
# serves after that), the program and its tests cross-built with mingw-w64 and run under wine
# (the unit and widget tests one at a time, as they share a wine server; the end-to-end tests
# each in a wine of their own), then the release zip, started from an empty folder.
bash scripts/build-qt-windows.sh
cmake --workflow --preset windows
zip=$(bash scripts/windows-zip.sh | tail -n 1)
PARLEON_WINDOWS_ZIP=$zip ctest --preset windows-zip
