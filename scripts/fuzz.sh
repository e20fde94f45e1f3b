#!/usr/bin/env bash
# Runs every fuzz target side by side for the given number of seconds (30 by default), starting
# from the seed corpus in fuzz/corpus/; what a run adds to the corpus stays in the build folder.
# Needs the fuzz preset built: cmake --workflow --preset fuzz
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-30}
mapfile -t targets <build/fuzz/fuzz/targets.txt
pids=()
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  build/fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ "$corpus" "fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${targets[$i]}: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
      "build/fuzz/${targets[$i]}.log" | grep -o '[0-9]*$') inputs, no failure"
  else
    echo "fuzz ${targets[$i]} failed:" >&2
    tail -n 40 "build/fuzz/${targets[$i]}.log" >&2
    failed=1
  fi
done
exit "$failed"
