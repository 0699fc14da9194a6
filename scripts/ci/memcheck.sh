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
status=0
xvfb-run -a -s "-screen 0 640x512x24 -nolisten tcp" \
  env QT_QUICK_CONTROLS_STYLE=Default LP_NUM_THREADS=0 QTEST_FUNCTION_TIMEOUT=1200000 \
  valgrind --tool=memcheck --error-limit=no --num-callers=30 --leak-check=no \
    --suppressions="$root/tests/sanitizer/valgrind.supp" --log-file="$logs/memcheck.%p.log" \
    "$test" deleteByClick deleteSelected closeDuringDeletion \
      closeWhileRemovedObjectAwaitsDestruction closeDuringPulse || status=$?

# Forked helpers write logs of their own; every one must be clean.
for log in "$logs"/memcheck.*.log; do
  if ! grep -q 'ERROR SUMMARY: 0 errors' "$log"; then
    cat "$log" >&2
    status=1
  fi
done
grep -h 'ERROR SUMMARY' "$logs"/memcheck.*.log
if [ $status -ne 0 ]; then
  echo "memcheck: errors in the deletion paths (status $status)" >&2
fi
exit $status
