#!/usr/bin/env bash
# Runs a command on the current X display, or on a private Xvfb server when there is none.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
exec bash "$(dirname "$0")/../tests/support/own-display.sh" "$@"
