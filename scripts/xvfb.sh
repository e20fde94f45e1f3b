# Sourced by the scripts that need a private X server: start_xvfb WIDTHxHEIGHTxDEPTH starts Xvfb
# on a free display, exports DISPLAY and sets xvfb_pid, which the caller ends. (The Python
# end-to-end driver starts its servers in tests/e2e/x11_session.py.)
start_xvfb() {
  local folder
  folder=$(mktemp -d)
  # Xvfb picks a free display itself and writes its number once it accepts connections.
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$folder/display" 2>"$folder/log" &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [[ -s $folder/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [[ ! -s $folder/display ]]; then
    echo "Xvfb did not start:" >&2
    cat "$folder/log" >&2
    rm -rf "$folder"
    return 2
  fi
  DISPLAY=:$(head -n 1 "$folder/display")
  export DISPLAY
  rm -rf "$folder"
}
