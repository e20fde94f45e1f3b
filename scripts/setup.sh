#!/usr/bin/env bash
# Installs the Debian packages that are missing; does nothing when all are present.
#   setup.sh run   what building and running Parleon needs (run-packages.txt)
#   setup.sh test  that and what the tests, the Debian package and the Windows build need
#                  (packages.txt)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case ${1:-} in
  run) lists=("$here/run-packages.txt") ;;
  test) lists=("$here/run-packages.txt" "$here/packages.txt") ;;
  *) echo "usage: setup.sh run|test" >&2; exit 2 ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | grep -v -E '^\s*(#|$)')
missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

sudo=()
((EUID == 0)) || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
  "${missing[@]}"
