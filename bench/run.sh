#!/usr/bin/env bash
# Builds what the benchmarks need (a release build in build/bench), runs every benchmark under a
# display server of its own and prints one table of figures. Measures only: nothing here fails on
# a missed goal, and the tests never run it. Arguments pick stages: scale startup idle typing
# targets wayland timing long wine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh

build=build/bench
log=$build/build.log
mkdir -p "$build"
# parleon_send_keys, the end-to-end tests' driver, types through the program's own key sender.
targets=(parleon parleon_send_keys parleon_bench_scale parleon_bench_minimal_window
  parleon_bench_startup parleon_bench_keymap_watch parleon_bench_ping_probe
  parleon_wayland_send_keys parleon_seat_keyboard parleon_wm_char_log)
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLEON_BUILD_BENCH=ON &&
  cmake --build "$build" --target "${targets[@]}"; } >"$log" 2>&1; then
  cat "$log"
  echo "The benchmark build failed." >&2
  exit 1
fi
# The wine rows: parleon.exe and the minimal window, for Windows.
if [[ $# -eq 0 || " $* " == *" wine "* ]] &&
  ! { bash scripts/build-qt-windows.sh && cmake --preset windows -DPARLEON_BUILD_BENCH=ON &&
    cmake --build build/windows --target parleon parleon_bench_minimal_window; } >>"$log" 2>&1; then
  cat "$log"
  echo "The Windows benchmark build failed." >&2
  exit 1
fi
# The benchmarks drive the programs through the end-to-end tests' modules.
PYTHONPATH=tests/e2e PYTHONDONTWRITEBYTECODE=1 exec python3 bench/bench.py "$build" "$@"
