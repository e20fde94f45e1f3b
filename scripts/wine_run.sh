#!/usr/bin/env bash
# Runs a Windows executable of a cross build under wine: wine_run.sh PROGRAM.exe [ARGS...].
#
# The wine prefix lives in the build folder (the nearest folder above the program that holds
# CMakeCache.txt) and is made on first use. Each run gets a private Xvfb display, since the key
# tests need a window system, and ends its wine server afterwards. Runs are taken one at a time:
# they share the prefix's wine server, and with it the foreground window and the keyboard.
set -euo pipefail

program=$(realpath "$1")
shift

build=$(dirname "$program")
until [[ -f $build/CMakeCache.txt ]]; do
  [[ $build != / ]] || { echo "wine_run.sh: $program is not inside a build folder" >&2; exit 2; }
  build=$(dirname "$build")
done

here=$(dirname "${BASH_SOURCE[0]}")
wine_env=$(bash "$here/wine-env.sh" "$build")
while IFS= read -r line; do export "${line?}"; done <<<"$wine_env"
export WINEPREFIX=$build/wineprefix

exec {lock}>"$build/wineprefix.lock"
flock "$lock"

xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
source "$here/xvfb.sh"
start_xvfb 1280x1024x24 || exit 2

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  wine wineboot -i >/dev/null 2>&1
fi

# The Windows C runtime writes text-mode output with CR LF; hand it on as plain lines.
set +e
wine "$program" "$@" | sed -u 's/\r$//'
status=${PIPESTATUS[0]}
set -e
exit "$status"
