#!/usr/bin/env bash
# Installs what is missing, builds Blockwerk and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build=${BLOCKWERK_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: Blockwerk runs on a private Xvfb server, out of sight." >&2
fi
exec bash scripts/headless.sh "$build/src/blockwerk" "$@"
