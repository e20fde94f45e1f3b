#!/usr/bin/env bash
# Builds the Debian package build/release/parleon_<version>_amd64.deb from the release build and
# checks it with lintian, which must find no error; its warnings are printed. The last line
# printed is the package's path.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh test

cmake --workflow --preset release >/dev/null
rm -f build/release/parleon_*.deb
(cd build/release && cpack -G DEB >/dev/null)
package=$(realpath build/release/parleon_*_amd64.deb)
lintian --fail-on error --info "$package"
echo "$package"
