#!/usr/bin/env bash
# Takes pictures of Parleon's windows on a virtual X display: the main window with a few
# messages, the Add Message dialog and the Settings dialog, as PNG files in docs/.
# Usage: scripts/screenshot.sh [path/to/parleon]  (default: the release build, built if missing)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh test

program=${1:-}
if [[ -z $program ]]; then
  cmake --workflow --preset release >/dev/null
  program=build/release/src/parleon
fi
out=docs
mkdir -p "$out"

# A throwaway user: the settings and the per-user data stay out of the real ones.
scratch=$(mktemp -d)
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

xvfb_pid=
program_pid=
cleanup() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
source scripts/xvfb.sh
start_xvfb 1024x768x24

"$program" &
program_pid=$!
main=$(xdotool search --sync --onlyvisible --name '^Parleon$' | head -n 1)

# Shoots the window whose title matches, once it is up and drawn.
shoot() {
  local window
  window=$(xdotool search --sync --onlyvisible --name "$1" | head -n 1)
  sleep 0.5
  import -window "$window" "$out/$2"
  echo "$out/$2"
}

# Adds a message through the Add Message dialog: Ctrl+A opens it, Enter adds and closes it.
add_message() {
  xdotool windowfocus --sync "$main" key ctrl+a
  local dialog
  dialog=$(xdotool search --sync --onlyvisible --name '^Add Message$' | head -n 1)
  xdotool windowfocus --sync "$dialog" type --delay 5 "$1"
  xdotool key Return
  sleep 0.3
}

add_message "Hello everyone!"
add_message "Trading rare items, message me"
add_message "Anyone up for a raid tonight?"
# Four characters in the interval box: Tab goes from the list to it in five steps, selecting its
# text, and once more back to the list.
xdotool windowfocus --sync "$main" key --delay 50 Tab Tab Tab Tab Tab
xdotool type --delay 20 "2.25"
xdotool key Tab Down
shoot '^Parleon$' main-window.png

xdotool windowfocus --sync "$main" key F4
shoot '^Settings$' settings-dialog.png
# Cancel comes after OK, which has the focus.
xdotool key Tab space
sleep 0.3

xdotool windowfocus --sync "$main" key ctrl+a
shoot '^Add Message$' composer-dialog.png
