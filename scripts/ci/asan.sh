#!/usr/bin/env bash
# Builds Blockwerk with AddressSanitizer and UndefinedBehaviorSanitizer into its own folder
# (${BLOCKWERK_ASAN_BUILD_DIR:-build-asan}) and runs the whole test suite there. The build gives
# every test the sanitizer environment itself (cmake/Sanitizers.cmake): leak checking on, the first
# error fatal, the suppressions of tests/sanitizer/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${BLOCKWERK_ASAN_BUILD_DIR:-build-asan}
BLOCKWERK_BUILD_DIR=$build bash scripts/build.sh -DBLOCKWERK_WERROR=ON -DBLOCKWERK_SANITIZE=ON \
  -DBLOCKWERK_BUILD_BENCHMARKS=OFF

jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
(cd "$build" && bash "$root/scripts/headless.sh" \
  ctest --output-on-failure --timeout 900 -j"$jobs")
