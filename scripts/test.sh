#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test: the unit, widget
# and end-to-end tests on the warnings-as-errors build, then the unit and widget tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
jobs=$(nproc)

cmake --preset dev
cmake --build build/dev -j "$jobs"
ctest --test-dir build/dev --output-on-failure -j "$jobs"

cmake --preset asan
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" -L 'unit|widget'

# The fuzz targets, 20 s each side by side, from the seed corpus in the tree.
if command -v clang++ >/dev/null; then
  cmake --preset fuzz
  cmake --build build/fuzz -j "$jobs" --target quick_save_fuzz key_text_fuzz settings_fuzz
  bash scripts/fuzz.sh 20
fi

# The Debian package, built from the release build, checked by lintian, unpacked and run (and,
# as root, installed and removed by dpkg).
bash scripts/package.sh
python3 tests/install/install_test.py build/release/parleon_*_amd64.deb -v

# The core and the Windows backend, cross-built with mingw-w64 and tested under wine (one test
# program at a time: they share the wine server's keyboard).
cmake --preset win32
cmake --build build/win32 -j "$jobs"
ctest --test-dir build/win32 --output-on-failure
