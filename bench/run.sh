#!/usr/bin/env bash
# Builds what the benchmarks need (the bench preset, a release build in build/bench), runs every
# benchmark under a display server of its own and prints one table of figures. Measures only:
# nothing here fails on a missed goal, and the tests never run it. Arguments pick stages: scale
# startup idle typing spare targets wayland portal timing long wine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh test

build=build/bench
log=$build/build.log
mkdir -p "$build"
if ! { cmake --preset bench && cmake --build --preset bench; } >"$log" 2>&1; then
  cat "$log"
  echo "The benchmark build failed." >&2
  exit 1
fi
# The wine rows: parleon.exe and the minimal window, for Windows.
if [[ $# -eq 0 || " $* " == *" wine "* ]] &&
  ! { bash scripts/build-qt-windows.sh && cmake --preset windows -DPARLEON_BUILD_BENCH=ON &&
    cmake --build --preset windows --target parleon parleon_bench_minimal_window; } >>"$log" 2>&1; then
  cat "$log"
  echo "The Windows benchmark build failed." >&2
  exit 1
fi
# The benchmarks drive the programs through the end-to-end tests' modules.
PYTHONPATH=tests/e2e PYTHONDONTWRITEBYTECODE=1 exec python3 bench/bench.py "$build" "$@"
