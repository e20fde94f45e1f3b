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

export WINEPREFIX=$build/wineprefix WINEARCH=win64 WINEDEBUG=-all
# The DLLs the program loads: the compiler's runtime and, in a build of the whole program, Qt's
# (wine's drive Z: is the Linux root).
qt=$(sed -n 's/^PARLEON_QT_WINDOWS:PATH=//p' "$build/CMakeCache.txt")
mapfile -t dll_folders < <(bash "$(dirname "${BASH_SOURCE[0]}")/windows-dll-folders.sh" "$qt")
export WINEPATH=$(printf 'Z:%s;' "${dll_folders[@]}")
# One locale for every host, so that the ANSI code page is 1252 wherever the tests run.
export LC_ALL=C.UTF-8
# No Mono or Gecko installer dialogs: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="

exec {lock}>"$build/wineprefix.lock"
flock "$lock"

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 2; }
  sleep 0.05
done
[[ -s $work/display ]] || { echo "wine_run.sh: Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$(head -n 1 "$work/display")

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  wine wineboot -i >/dev/null 2>&1
fi

# The Windows C runtime writes text-mode output with CR LF; hand it on as plain lines.
set +e
wine "$program" "$@" | sed -u 's/\r$//'
status=${PIPESTATUS[0]}
set -e
exit "$status"
