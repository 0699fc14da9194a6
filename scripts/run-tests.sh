#!/usr/bin/env bash
# Installs what is missing, builds Blockwerk with warnings as errors and runs every test,
# headless under Xvfb when there is no display. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
export BLOCKWERK_BUILD_DIR=${BLOCKWERK_BUILD_DIR:-build}
# The tests' own programs first; the build then finds the app's packages there already.
bash scripts/install-deps.sh --tests
bash scripts/build.sh -DBLOCKWERK_WERROR=ON

jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
root=$(pwd)
(cd "$BLOCKWERK_BUILD_DIR" && bash "$root/scripts/headless.sh" \
  ctest --output-on-failure --timeout 600 -j"$jobs")

# Beside the normal build: the whole suite again under AddressSanitizer and UBSan, the deletion
# paths under valgrind, the real program started, used and closed, and the style gates.
bash scripts/ci/asan.sh
bash scripts/ci/memcheck.sh "$BLOCKWERK_BUILD_DIR"
bash scripts/ci/app-smoke.sh "$BLOCKWERK_BUILD_DIR"
bash scripts/ci/lint.sh
