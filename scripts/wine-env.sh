#!/usr/bin/env bash
# Prints the environment that every Windows program run here gets under wine, one NAME=VALUE a
# line: wine-env.sh [BUILD_FOLDER]. Given the folder of a Windows cross build, WINEPATH names
# the folders of the DLLs its programs load (wine's drive Z: is the Linux root).
set -euo pipefail
echo WINEARCH=win64
echo WINEDEBUG=-all
# No Mono or Gecko installer dialogs: nothing here needs them.
echo WINEDLLOVERRIDES=mscoree,mshtml=
# One locale for every host, so that the ANSI code page is 1252 wherever the tests run.
echo LC_ALL=C.UTF-8
[[ -n ${1:-} ]] || exit 0
mapfile -t folders < <(bash "$(dirname "${BASH_SOURCE[0]}")/windows-dll-folders.sh" "$1")
echo "WINEPATH=$(printf 'Z:%s;' "${folders[@]}")"
