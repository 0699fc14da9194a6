#!/usr/bin/env bash
# Runs the deletion paths of the real window under valgrind's memcheck: AddressSanitizer cannot
# see a use-after-free inside Qt, which is not instrumented, and deleting Qt 3D nodes from the
# wrong callback is exactly that. Fails on any error left after the suppressions of
# tests/sanitizer/valgrind.supp (glibc's loader while Mesa starts).
#
# Usage: scripts/ci/memcheck.sh [build folder]   (default: build; a build without sanitizers)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=$(realpath "${1:-build}")
test=$build/tests/lifecycle/tst_windowlifecycle
[ -x "$test" ] || { echo "memcheck: $test is not built" >&2; exit 1; }

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# A small screen keeps the window small: llvmpipe under valgrind costs seconds per frame.
# LP_NUM_THREADS=0 draws on the calling thread, which valgrind runs no slower than helpers.
# Each scenario runs in a process of its own under a wall-clock limit: Qt Test's waits count
# iterations, not time, so a wait that is never met would stall a slow valgrind run for hours.
# A scenario that hits the limit is run once more; the errors of both runs count.
# Valgrind runs all of a program's threads on one core, so the scenarios run side by side, as
# many at once as there are cores, each on an X server of its own.
run_scenario() {
  local dir=$logs/$1.$2
  mkdir -p "$dir"
  BLOCKWERK_SCREEN=640x512x24 bash "$root/tests/support/own-display.sh" \
    env QT_QUICK_CONTROLS_STYLE=Default LP_NUM_THREADS=0 QTEST_FUNCTION_TIMEOUT=1200000 \
    timeout --kill-after=30 600 \
    valgrind --tool=memcheck --error-limit=no --num-callers=30 --leak-check=no \
      --suppressions="$root/tests/sanitizer/valgrind.supp" --log-file="$dir/memcheck.%p.log" \
      "$test" "$1"
}

# Runs the scenario, once more if it ran out of time; leaves its output and its status in
# $logs/<scenario>.out and .status.
check_scenario() {
  local scenario=$1 result=0
  {
    run_scenario "$scenario" 1 || result=$?
    if [ $result -eq 124 ] || [ $result -eq 137 ]; then
      echo "memcheck: $scenario ran out of time; once more" >&2
      result=0
      run_scenario "$scenario" 2 || result=$?
    fi
  } >"$logs/$scenario.out" 2>&1
  echo "$result" >"$logs/$scenario.status"
}

scenarios=(deleteByClick deleteSelected closeDuringDeletion
  closeWhileRemovedObjectAwaitsDestruction closeDuringPulse)
at_once=$(nproc)
for scenario in "${scenarios[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do
    wait -n || true
  done
  check_scenario "$scenario" &
done
wait

status=0
for scenario in "${scenarios[@]}"; do
  cat "$logs/$scenario.out"
  result=$(cat "$logs/$scenario.status" 2>/dev/null || echo "none")
  [ "$result" = 0 ] || { echo "memcheck: $scenario failed (status $result)" >&2; status=1; }
done

# Forked helpers write logs of their own; every one must be clean. A run cut short by the time
# limit writes no summary: it must simply report no error.
for log in "$logs"/*/memcheck.*.log; do
  if grep -q 'ERROR SUMMARY:' "$log"; then
    grep -q 'ERROR SUMMARY: 0 errors' "$log" && continue
  elif ! grep -qE '^==[0-9]+== +(Invalid|Conditional|Use of uninitialised|Mismatched|Syscall param|Source and destination)' "$log"; then
    continue
  fi
  cat "$log" >&2
  status=1
done
grep -h 'ERROR SUMMARY' "$logs"/*/memcheck.*.log || true
if [ $status -ne 0 ]; then
  echo "memcheck: errors in the deletion paths (status $status)" >&2
fi
exit $status
